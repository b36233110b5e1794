/*
 * A linear ADSR level, stepped once per sample: attack rises to 1, decay falls to the sustain
 * level, sustain holds it, and release falls to 0 and returns to idle. The rates are per-sample
 * steps, recomputed whenever the sample rate or the parameters change. A stage of no time is
 * skipped, both at note-on and when a change lands mid-stage. The release step is taken at
 * note-off from the current level, so the release takes its set time from any level.
 */
#include "engine/Envelope.h"

#include <algorithm>

namespace halvane
{

namespace
{
    /** Level change per sample to cover a distance in a time; -1 marks a stage of no time. */
    float slope (float distance, float seconds, double sampleRate) noexcept
    {
        // An attack of 0.5 s at 48 kHz rises by 1/24000 per sample.
        return seconds > 0.0f ? (float) (distance / (seconds * sampleRate)) : -1.0f;
    }
}

Envelope::Envelope() noexcept
{
    recalculateRates();
}

void Envelope::setSampleRate (double newSampleRate) noexcept
{
    // A non-positive rate keeps the old one, but the rates are still recomputed.
    if (newSampleRate > 0.0)
        sampleRate = newSampleRate;

    recalculateRates();
}

void Envelope::setParameters (const Parameters& newParameters) noexcept
{
    parameters = newParameters;
    recalculateRates();
}

void Envelope::recalculateRates() noexcept
{
    attackRate = slope (1.0f, parameters.attack, sampleRate);
    decayRate = slope (1.0f - parameters.sustain, parameters.decay, sampleRate);

    // A change that leaves the current stage with no time moves on at once. So does a sustain
    // raised above the falling level.
    if (state == State::attack && attackRate <= 0.0f)
        leaveAttack();
    else if (state == State::decay && (decayRate <= 0.0f || level <= parameters.sustain))
        state = State::sustain;
}

void Envelope::leaveAttack() noexcept
{
    state = decayRate > 0.0f ? State::decay : State::sustain;
}

void Envelope::noteOn() noexcept
{
    // With an attack the level rises from wherever it stands, so a retrigger does not restart from
    // zero.
    if (attackRate > 0.0f)
    {
        state = State::attack;
    }
    else if (decayRate > 0.0f)
    {
        level = 1.0f;
        state = State::decay;
    }
    else
    {
        level = parameters.sustain;
        state = State::sustain;
    }
}

void Envelope::noteOff() noexcept
{
    if (state == State::idle)
        return;

    if (parameters.release > 0.0f)
    {
        releaseRate = (float) (level / (parameters.release * sampleRate));
        state = State::release;
    }
    else
    {
        reset();
    }
}

void Envelope::reset() noexcept
{
    level = 0.0f;
    state = State::idle;
}

float Envelope::getNextSample() noexcept
{
    switch (state)
    {
        case State::idle:
            return 0.0f;

        case State::attack:
            level += attackRate;
            if (level >= 1.0f)
            {
                level = 1.0f;
                leaveAttack();
            }
            break;

        case State::decay:
            level -= decayRate;
            if (level <= parameters.sustain)
            {
                level = parameters.sustain;
                state = State::sustain;
            }
            break;

        case State::sustain:
            level = parameters.sustain;
            break;

        case State::release:
            level -= releaseRate;
            if (level <= 0.0f)
                reset();
            break;
    }

    return level;
}

void Envelope::getNextSamples (float* out, int count) noexcept
{
    // While sustaining, the whole block is filled with one value instead of stepping per sample.
    if (state == State::sustain)
    {
        level = parameters.sustain;
        std::fill (out, out + count, level);
        return;
    }

    for (int i = 0; i < count; ++i)
        out[i] = getNextSample();
}

} // namespace halvane
