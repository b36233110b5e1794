#include "engine/master/ReverbLines.h"

#include "engine/dsp/simd/WideLanes.h"

#include <immintrin.h>

// Built with AVX2 enabled, and only ever called where the processor has it.
namespace halvane::reverbLines
{

namespace
{
    struct WideLineLanes
    {
        static constexpr int count = WideFloatLanes::count;
        using Float = WideFloatLanes;
        using Lines = WideFloatLanes;

        static Float ramp (float first) noexcept
        {
            return _mm256_add_ps (_mm256_set1_ps (first), _mm256_setr_ps (0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f));
        }

        static Float load (const float* p) noexcept { return _mm256_loadu_ps (p); }
        static void store (float* p, Float v) noexcept { _mm256_storeu_ps (p, v.v); }
        static Lines loadLines (const float* p) noexcept { return load (p); }
        static void storeLines (float* p, Lines v) noexcept { store (p, v); }

        static void neighbours (const float* buffer, uint32_t newestBefore, uint32_t mask, Float distance, Float& older,
                                Float& newer, Float& fraction) noexcept
        {
            const auto whole = _mm256_cvttps_epi32 (distance.v);
            fraction = _mm256_sub_ps (distance.v, _mm256_cvtepi32_ps (whole));
            const auto steps = _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7);
            const auto ramp = _mm256_add_epi32 (_mm256_set1_epi32 ((int) newestBefore), steps);
            const auto indexes = _mm256_and_si256 (_mm256_sub_epi32 (ramp, whole), _mm256_set1_epi32 ((int) mask));
            const auto first = (uint32_t) _mm_cvtsi128_si32 (_mm256_castsi256_si128 (indexes));
            const auto run = _mm256_add_epi32 (_mm256_set1_epi32 ((int) first), steps);

            // Mostly the reads lie side by side: every lane's whole part is the first's, and the
            // run does not wrap round the end of the buffer.
            if (_mm256_movemask_epi8 (_mm256_cmpeq_epi32 (indexes, run)) == -1)
            {
                older = _mm256_loadu_ps (buffer + first);
                newer = _mm256_loadu_ps (buffer + first + 1);
                return;
            }

            alignas (32) uint32_t at[count];
            _mm256_store_si256 ((__m256i*) at, indexes);
            older = _mm256_setr_ps (buffer[at[0]], buffer[at[1]], buffer[at[2]], buffer[at[3]],
                                    buffer[at[4]], buffer[at[5]], buffer[at[6]], buffer[at[7]]);
            newer = _mm256_setr_ps (buffer[at[0] + 1], buffer[at[1] + 1], buffer[at[2] + 1], buffer[at[3] + 1],
                                    buffer[at[4] + 1], buffer[at[5] + 1], buffer[at[6] + 1], buffer[at[7] + 1]);
        }

        static void samplesOf (const Float* runs, Lines* samples) noexcept
        {
            for (int i = 0; i < count; ++i)
                samples[i] = runs[i];
            transpose (samples);
        }

        static void runsOf (const Lines* samples, Float* runs) noexcept
        {
            for (int i = 0; i < count; ++i)
                runs[i] = samples[i];
            transpose (runs);
        }
    };
}

Reverb::Loops wideLoops() noexcept
{
    // The callers are SSE2 code, which would otherwise stall on the wide registers' upper halves.
    struct Wide
    {
        static void render (const Reverb::LineSpan& span, float* outLeft, float* outRight, int n) noexcept
        {
            reverbLines::render<WideLineLanes> (span, outLeft, outRight, n);
            _mm256_zeroupper();
        }

        static void diffuse (const Reverb::DiffuserSpan& span, int n) noexcept
        {
            reverbLines::diffuse<WideLineLanes> (span, n);
            _mm256_zeroupper();
        }

        static void reflect (const float (*outputs)[reverbMaxSpan], const float* const* injections, float* reflections,
                             float* const* writes, int n) noexcept
        {
            reverbLines::reflect<WideLineLanes> (outputs, injections, reflections, writes, n);
            _mm256_zeroupper();
        }
    };

    return { Wide::render, Wide::diffuse, Wide::reflect };
}

} // namespace halvane::reverbLines
