#include "engine/ShimmerLine.h"

#include "engine/FastMath.h"

#include <cmath>

namespace halvane
{

void ShimmerLine::prepare (double sampleRate)
{
    window = (float) (sampleRate * 0.09);
    phaseStep = 1.0f / window;
    line.prepare ((int) std::floor (window) + 12);
    phase = 0.0f;
}

void ShimmerLine::clear() noexcept
{
    line.clear();
}

float ShimmerLine::process (float input) noexcept
{
    constexpr auto pi = 3.14159265358979f;

    line.write (input);

    phase -= phaseStep;
    if (phase < 0.0f)
        phase += 1.0f;
    if (phase >= 1.0f) // rounding of a tiny negative phase
        phase = 0.0f;

    const auto opposite = phase < 0.5f ? phase + 0.5f : phase - 0.5f;

    // The raised-cosine window 0.5 - 0.5 cos (2 pi p) is sin^2 (pi p); half a cycle on, it is
    // cos^2 (pi p), so the two taps' windows always sum to 1 and one sine serves both. Each tap
    // is silent where it jumps from one end of the window to the other.
    const auto sine = fastSin (pi * phase);
    const auto window1 = sine * sine;
    return line.readInterpolated (phase * window + 1.0f) * window1
         + line.readInterpolated (opposite * window + 1.0f) * (1.0f - window1);
}

} // namespace halvane
