#pragma once

#include "engine/dsp/RepeatedSteps.h"
#include "engine/dsp/SmoothRandom.h"
#include "engine/sources/SineTable.h"

#include <cmath>
#include <cstdint>

namespace halvane
{

/** The flutter that wavers the pitch of every voice as one, as a tape's speed would: a sine at
    6.3 Hz, one at 11.7 Hz and a smooth random wander at 16 Hz, mixed 0.55, 0.25 and 0.35 and
    scaled by the amount to at most 16 cents. It moves on by every sub-block the renderer passes,
    whether a voice sounds or not, so that a stream hears the same flutter however it is split.

    Fixed seeds: every new instance flutters alike. Audio thread only; allocates nothing. */
class Flutter
{
public:
    Flutter() noexcept { modulator.randomise (seed); }

    /** The "flutter" parameter as 0..1. */
    void setAmount (float newAmount) noexcept { amount = newAmount; }

    /** Moves on by a sub-block of count samples and returns the signal at its end, in cents.
        Inline: the render loop calls it once a sub-block. */
    float advance (int count, float sampleRate) noexcept
    {
        move (count, sampleRate);
        return (0.55f * sineAt (phaseA) + 0.25f * sineAt (phaseB) + 0.35f * modulator.value) * amount * 16.0f;
    }

    /** Moves on by count samples, as advance() does, without the signal. */
    void move (int count, float sampleRate) noexcept
    {
        const auto dt = (float) count / sampleRate;
        phaseA += 6.3f * dt;
        phaseA -= std::floor (phaseA);
        phaseB += 11.7f * dt;
        phaseB -= std::floor (phaseB);
        modulator.next (16.0f, dt, seed);
    }

    /** Moves on by a number of sub-blocks of subBlock samples each, bit for bit as that many
        calls of move() would, at once. */
    void skip (int64_t subBlocks, int subBlock, float sampleRate) noexcept
    {
        const auto dt = (float) subBlock / sampleRate;
        const auto wrap = [] (float phase) { return phase - std::floor (phase); };
        phaseA = stepRepeatedly (phaseA, 6.3f * dt, subBlocks, 0.0f, 1.0f, wrap);
        phaseB = stepRepeatedly (phaseB, 11.7f * dt, subBlocks, 0.0f, 1.0f, wrap);
        modulator.skip (16.0f, dt, subBlocks, seed);
    }

private:
    float amount = 0.0f;
    float phaseA = 0.0f; // cycles of the 6.3 Hz sine
    float phaseB = 0.3f; // of the 11.7 Hz one
    SmoothRandom modulator;
    uint32_t seed = 1374496513u;
};

} // namespace halvane
