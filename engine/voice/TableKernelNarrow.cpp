#include "engine/voice/TableKernel.h"

#include <emmintrin.h>

namespace halvane
{

namespace
{
    struct NarrowLanes
    {
        static constexpr int width = 4;
        using Float = __m128;
        using Int = __m128i;

        static Float splat (float x) noexcept { return _mm_set1_ps (x); }
        static Int splat (uint32_t x) noexcept { return _mm_set1_epi32 ((int) x); }
        static Float add (Float a, Float b) noexcept { return _mm_add_ps (a, b); }
        static Int add (Int a, Int b) noexcept { return _mm_add_epi32 (a, b); }
        static Float mul (Float a, Float b) noexcept { return _mm_mul_ps (a, b); }
        static Float mulAdd (Float a, Float b, Float c) noexcept { return _mm_add_ps (_mm_mul_ps (a, b), c); }
        static Float load (const float* p) noexcept { return _mm_loadu_ps (p); }
        static void store (float* p, Float v) noexcept { _mm_storeu_ps (p, v); }

        /** first, first + step, first + 2 step, ... in successive lanes. */
        static Int ramp (uint32_t first, uint32_t step) noexcept
        {
            return _mm_setr_epi32 ((int) first, (int) (first + step), (int) (first + 2 * step), (int) (first + 3 * step));
        }

        /** The interpolation fraction of each phase, 0..1. */
        static Float fraction (Int phases) noexcept
        {
            const auto bits = _mm_and_si128 (phases, _mm_set1_epi32 ((1 << tableFractionBits) - 1));
            return _mm_mul_ps (_mm_cvtepi32_ps (bits), _mm_set1_ps (1.0f / (float) (1 << tableFractionBits)));
        }

        /** Both levels of four samples, mixed and interpolated. Two rows at a time become the
            mixed level's point and step for two samples. */
        static Float readRows (const float* rows, const uint32_t* index, Float mix, Float t) noexcept
        {
            const auto mixed = [rows, mix] (uint32_t first, uint32_t second)
            {
                const auto a = _mm_loadu_ps (rows + 4 * first);
                const auto b = _mm_loadu_ps (rows + 4 * second);
                return mulAdd (mix, _mm_movehl_ps (b, a), _mm_movelh_ps (a, b));
            };
            const auto pairs01 = mixed (index[0], index[1]);
            const auto pairs23 = mixed (index[2], index[3]);
            const auto here = _mm_shuffle_ps (pairs01, pairs23, _MM_SHUFFLE (2, 0, 2, 0));
            const auto step = _mm_shuffle_ps (pairs01, pairs23, _MM_SHUFFLE (3, 1, 3, 1));
            return mulAdd (t, step, here);
        }
    };
}

void addTableVoicesNarrow (const TableVoice* voices, int numVoices, int phases, bool firstWrites,
                           float* left, float* right, int count) noexcept
{
    addTableVoices<NarrowLanes> (voices, numVoices, phases, firstWrites, left, right, count);
}

} // namespace halvane
