/*
 * Gives the reverb a table of three loops, render, diffuse and reflect, each the shared template
 * instantiated on simd::WideLanes. Each wrapper runs its loop and then executes _mm256_zeroupper
 * before it returns. A caller that picks this table gets the same loops as any other lane width.
 */
#include "engine/master/ReverbLines.h"

#include "engine/dsp/simd/WideLanes.h"

namespace halvane::reverbLines
{

Reverb::Loops loopsWide() noexcept
{
    // The callers are SSE2 code, which would otherwise stall on the wide registers' upper halves.
    struct Wide
    {
        static void render (const Reverb::LineSpan& span, float* outLeft, float* outRight, int n) noexcept
        {
            reverbLines::render<simd::WideLanes> (span, outLeft, outRight, n);
            // This runs after the loop rather than before it, because the loop itself fills the
            // upper halves.
            _mm256_zeroupper();
        }

        static void diffuse (const Reverb::DiffuserSpan& span, int n) noexcept
        {
            reverbLines::diffuse<simd::WideLanes> (span, n);
            _mm256_zeroupper();
        }

        static void reflect (const float (*outputs)[reverbMaxSpan], const float* const* injections, float* reflections,
                             float* const* writes, int n) noexcept
        {
            reverbLines::reflect<simd::WideLanes> (outputs, injections, reflections, writes, n);
            _mm256_zeroupper();
        }
    };

    // Brace initialisation fills Reverb::Loops in its member order, so these three functions must
    // follow that order.
    return { Wide::render, Wide::diffuse, Wide::reflect };
}

} // namespace halvane::reverbLines
