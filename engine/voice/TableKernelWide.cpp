#include "engine/voice/TableKernel.h"

#include <immintrin.h>

// Built with AVX2 and FMA enabled, and only ever called where the processor has both.
namespace halvane
{

namespace
{
    struct WideLanes
    {
        static constexpr int width = widestTableGroup;
        using Float = __m256;
        using Int = __m256i;

        static Float splat (float x) noexcept { return _mm256_set1_ps (x); }
        static Int splat (uint32_t x) noexcept { return _mm256_set1_epi32 ((int) x); }
        static Float add (Float a, Float b) noexcept { return _mm256_add_ps (a, b); }
        static Int add (Int a, Int b) noexcept { return _mm256_add_epi32 (a, b); }
        static Float mul (Float a, Float b) noexcept { return _mm256_mul_ps (a, b); }
        static Float mulAdd (Float a, Float b, Float c) noexcept { return _mm256_fmadd_ps (a, b, c); }
        static Float load (const float* p) noexcept { return _mm256_loadu_ps (p); }
        static void store (float* p, Float v) noexcept { _mm256_storeu_ps (p, v); }

        /** first, first + step, first + 2 step, ... in successive lanes. */
        static Int ramp (uint32_t first, uint32_t step) noexcept
        {
            return _mm256_add_epi32 (splat (first), _mm256_mullo_epi32 (splat (step), _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7)));
        }

        /** The interpolation fraction of each phase, 0..1. */
        static Float fraction (Int phases) noexcept
        {
            const auto bits = _mm256_and_si256 (phases, _mm256_set1_epi32 ((1 << tableFractionBits) - 1));
            return _mm256_mul_ps (_mm256_cvtepi32_ps (bits), _mm256_set1_ps (1.0f / (float) (1 << tableFractionBits)));
        }

        /** Both levels of eight samples, mixed and interpolated. Rows k and k + 4 share a
            register, so that the in-lane shuffles that follow leave the samples in order. */
        static Float readRows (const float* rows, const uint32_t* index, Float mix, Float t) noexcept
        {
            const auto both = [rows, index] (int k)
            {
                return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (rows + 4 * index[k])),
                                             _mm_loadu_ps (rows + 4 * index[k + 4]), 1);
            };
            const auto mixed = [mix] (__m256 a, __m256 b)
            {
                const auto pointsAndSteps = _mm256_castpd_ps (_mm256_unpacklo_pd (_mm256_castps_pd (a), _mm256_castps_pd (b)));
                const auto differences = _mm256_castpd_ps (_mm256_unpackhi_pd (_mm256_castps_pd (a), _mm256_castps_pd (b)));
                return mulAdd (mix, differences, pointsAndSteps);
            };
            const auto pairs0145 = mixed (both (0), both (1));
            const auto pairs2367 = mixed (both (2), both (3));
            const auto here = _mm256_shuffle_ps (pairs0145, pairs2367, _MM_SHUFFLE (2, 0, 2, 0));
            const auto step = _mm256_shuffle_ps (pairs0145, pairs2367, _MM_SHUFFLE (3, 1, 3, 1));
            return mulAdd (t, step, here);
        }
    };
}

void addTableVoicesWide (const TableVoice* voices, int numVoices, int phases, bool firstWrites,
                         float* left, float* right, int count) noexcept
{
    addTableVoices<WideLanes> (voices, numVoices, phases, firstWrites, left, right, count);
}

} // namespace halvane
