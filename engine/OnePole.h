#pragma once

#include <algorithm>
#include <cmath>

namespace halvane
{

/** A one-pole low-pass, state += (input - state) x coefficient: the engine's smoothing,
    splitting and offset-removing filter. */
struct OnePole
{
    float state = 0.0f;
    float coefficient = 1.0f;

    /** The coefficient for a corner frequency, held below 0.49 x the sample rate. */
    static float coefficientFor (float frequencyHz, float sampleRate) noexcept
    {
        constexpr auto twoPi = 6.28318530717959f;
        return 1.0f - std::exp (-twoPi * std::min (frequencyHz, 0.49f * sampleRate) / sampleRate);
    }

    float process (float input) noexcept
    {
        state += (input - state) * coefficient;
        return state;
    }
};

} // namespace halvane
