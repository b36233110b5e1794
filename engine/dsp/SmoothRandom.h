#pragma once

#include "engine/dsp/RepeatedSteps.h"
#include "engine/dsp/Xorshift.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace halvane
{

/** A slow random modulator: glides along a smoothstep from one random target in
    -1..1 to the next, at a rate scaled by its own speed factor so that modulators
    started together drift apart. */
struct SmoothRandom
{
    float from = 0.0f;
    float to = 0.0f;
    float phase = 0.0f;
    float speed = 1.0f;
    float value = 0.0f;

    /** Draws a fresh start: targets, phase and speed, in that order. */
    void randomise (uint32_t& seed) noexcept;

    /** Advances by rate x speed x dt cycles, taking one new target per wrap, and
        returns the new value. Inline: the voices call it nine times a sub-block. */
    float next (float rateHz, float dtSeconds, uint32_t& seed) noexcept
    {
        phase += rateHz * speed * dtSeconds;

        if (phase >= 1.0f)
        {
            phase -= std::floor (phase);
            from = to;
            to = signedDraw (seed);
        }

        const auto t = phase;
        value = from + (to - from) * t * t * (3.0f - 2.0f * t);
        return value;
    }

    /** Where count calls of next with the same rate and dt would leave it, at once. */
    void skip (float rateHz, float dtSeconds, int64_t count, uint32_t& seed) noexcept
    {
        phase = stepRepeatedly (phase, rateHz * speed * dtSeconds, count, std::numeric_limits<float>::lowest(), 1.0f,
                                [this, &seed] (float wrapped)
                                {
                                    wrapped -= std::floor (wrapped);
                                    from = to;
                                    to = signedDraw (seed);
                                    return wrapped;
                                });
        const auto t = phase;
        value = from + (to - from) * t * t * (3.0f - 2.0f * t);
    }
};

} // namespace halvane
