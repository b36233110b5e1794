#include "engine/voice/VoiceFilterKernel.h"

#include "engine/dsp/simd/WideLanes.h"

#include <immintrin.h>

// Built with AVX2 and FMA enabled, and only ever called where the processor has both.
namespace halvane
{

namespace
{
    struct WideFilterLanes
    {
        static constexpr int width = WideFloatLanes::count;
        using Float = WideFloatLanes;
        using Quarter = QuarterMixLanes;

        static Float load (const float* p) noexcept { return _mm256_loadu_ps (p); }
        static void store (float* p, Float v) noexcept { _mm256_storeu_ps (p, v.v); }
        static Float ramp (float first) noexcept
        {
            return _mm256_add_ps (_mm256_set1_ps (first), _mm256_setr_ps (0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f));
        }

        /** The first four samples' squares, then the next four's, as a four-lane loop adds them. */
        static void addQuarters (__m128& sums, Float v) noexcept
        {
            sums = _mm_add_ps (_mm_add_ps (sums, _mm256_castps256_ps128 (v.v)), _mm256_extractf128_ps (v.v, 1));
        }

        static Float mulSub (Float a, Float b, Float c) noexcept { return _mm256_fmsub_ps (a.v, b.v, c.v); }

        static Float flushTiny (Float x) noexcept
        {
            const auto magnitude = _mm256_andnot_ps (_mm256_set1_ps (-0.0f), x.v);
            return _mm256_andnot_ps (_mm256_cmp_ps (magnitude, _mm256_set1_ps (tinyStateFloor), _CMP_LT_OQ), x.v);
        }

        template <typename Field>
        static Float gather (int n, Field field) noexcept
        {
            const auto of = [&] (int v) { return v < n ? field (v) : 0.0f; };
            return _mm256_setr_ps (of (0), of (1), of (2), of (3), of (4), of (5), of (6), of (7));
        }
    };
}

void filterVoicesWide (const FilteredVoice* voices, int numVoices, VoiceFilterType type, float* left, float* right,
                       int count) noexcept
{
    filterVoices<WideFilterLanes> (voices, numVoices, type, left, right, count);

    // The callers are SSE2 code, which would otherwise stall on the wide registers' upper halves.
    _mm256_zeroupper();
}

} // namespace halvane
