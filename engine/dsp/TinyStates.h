#pragma once

#include <cmath>

namespace halvane
{

/** Below this a filter's state is inaudible. */
inline constexpr float tinyStateFloor = 1.0e-20f;

/** A filter state, or zero where it is inaudible. A filter fed silence decays towards zero but
    with denormals flushed never reaches it: once a step's change rounds to nothing, the state
    stays where it is. Clearing such states lets a silent filter fall silent, and free of
    denormals. */
inline float flushTiny (float x) noexcept
{
    return std::abs (x) < tinyStateFloor ? 0.0f : x;
}

} // namespace halvane
