#pragma once

#include <cmath>

namespace halvane
{
/** A decibel parameter's gain: at or below -59.95 dB the parameter means silence. */
inline float decibelsToGain (float decibels) noexcept
{
    return decibels <= -59.95f ? 0.0f : std::pow (10.0f, decibels / 20.0f);
}
} // namespace halvane
