#include "engine/ShimmerLine.h"

#include "engine/FastSine.h"

#include <cmath>

namespace halvane
{

void ShimmerLine::prepare (double sampleRate)
{
    window = (float) (sampleRate * 0.09);
    line.prepare ((int) std::floor (window) + 12);
    phase = 0.0f;
}

void ShimmerLine::clear() noexcept
{
    line.clear();
}

float ShimmerLine::process (float input) noexcept
{
    line.write (input);

    phase -= 1.0f / window;
    if (phase < 0.0f)
        phase += 1.0f;
    if (phase >= 1.0f) // rounding of a tiny negative phase
        phase = 0.0f;

    const auto opposite = phase < 0.5f ? phase + 0.5f : phase - 0.5f;
    return tap (phase) + tap (opposite);
}

float ShimmerLine::tap (float tapPhase) const noexcept
{
    constexpr auto pi = 3.14159265358979f;

    // 0.5 - 0.5 cos (2 pi p) = sin^2 (pi p): silent where the tap jumps from one end to the other.
    const auto sine = fastSin (pi * tapPhase);
    return line.readInterpolated (tapPhase * window + 1.0f) * sine * sine;
}

} // namespace halvane
