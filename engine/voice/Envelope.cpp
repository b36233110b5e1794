/*
 * A linear ADSR whose ramps are each computed as a start level plus whole steps of a per-sample
 * slope, so a block of samples equals sample-by-sample output. Attack and decay slopes follow the
 * settings and sample rate and are recomputed on every change, restarting the current ramp from
 * the present level. The release slope is fixed at note-off. getNextSamples walks the stages, with
 * rampTo filling each ramp until it passes its target and reachTarget moving on.
 */
#include "engine/voice/Envelope.h"

#include <algorithm>

namespace halvane
{

namespace
{
    /** Level change per sample to cover a distance in a time; -1 marks a stage of no time. */
    float slope (float distance, float seconds, double sampleRate) noexcept
    {
        // Example: distance 1 over 0.01 s at 48000 Hz gives 1 / 480 per sample.
        return seconds > 0.0f ? (float) (distance / (seconds * sampleRate)) : -1.0f;
    }
}

Envelope::Envelope() noexcept
{
    recalculateRates();
}

void Envelope::setSampleRate (double newSampleRate) noexcept
{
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
    // Decay runs from 1 down to sustain; a sustain of 1 gives a zero slope, treated as no decay.
    decayRate = slope (1.0f - parameters.sustain, parameters.decay, sampleRate);
    // The running stage restarts its ramp from the present level, so a new slope applies without a
    // jump.
    beginSegment();

    // A stage whose time has gone to zero ends at once.
    if (state == State::attack && attackRate <= 0.0f)
        leaveAttack();
    else if (state == State::decay && (decayRate <= 0.0f || level <= parameters.sustain))
        state = State::sustain;
}

void Envelope::leaveAttack() noexcept
{
    state = decayRate > 0.0f ? State::decay : State::sustain;
    beginSegment();
}

void Envelope::beginSegment() noexcept
{
    segmentStart = level;
    segmentSteps = 0;
}

void Envelope::noteOn() noexcept
{
    // Attack starts from the current level, so a retrigger does not drop to 0.
    if (attackRate > 0.0f)
    {
        state = State::attack;
        beginSegment();
    }
    else if (decayRate > 0.0f)
    {
        level = 1.0f;
        state = State::decay;
        beginSegment();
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
        // Sloped from the level reached, so release takes the release time from any level;
        // setParameters never changes it.
        releaseRate = (float) (level / (parameters.release * sampleRate));
        state = State::release;
        beginSegment();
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
    float value;
    getNextSamples (&value, 1);
    return value;
}

void Envelope::reachTarget (float target) noexcept
{
    level = target;

    if (state == State::attack)
        leaveAttack();
    else if (state == State::decay)
        state = State::sustain;
    else
        reset();
}

int Envelope::rampTo (float* out, int count, float rate, float target, float scale) noexcept
{
    // In locals: the stores to out could alias the members, which would keep the loop from
    // running four samples at a time.
    const auto start = segmentStart;
    const auto steps = segmentSteps + 1;
    const auto levelAt = [start, steps, rate] (int i) { return start + (float) (steps + i) * rate; };
    for (int i = 0; i < count; ++i)
        out[i] = levelAt (i) * scale;

    const auto passes = [rate, target] (float value) { return rate > 0.0f ? value >= target : value <= target; };

    // The levels move one way only, so the stage goes on past the block when its last does not pass.
    if (const auto last = levelAt (count - 1); ! passes (last))
    {
        segmentSteps += count;
        level = last;
        return count;
    }

    auto reached = 0;
    // Start 0, rate 0.25, no steps yet: levels 0.25, 0.5, 0.75, 1.0, so reached is 3 and 4 samples
    // are used; the caller renders the rest in the next stage.
    while (! passes (levelAt (reached)))
        ++reached;

    out[reached] = target * scale;
    reachTarget (target);
    return reached + 1;
}

void Envelope::getNextSamples (float* out, int count, float scale) noexcept
{
    for (int done = 0; done < count;)
    {
        const auto rest = count - done;

        switch (state)
        {
            case State::idle:
                std::fill (out + done, out + count, 0.0f * scale);
                return;

            case State::sustain:
                // Sustain follows the live setting on every call.
                level = parameters.sustain;
                std::fill (out + done, out + count, level * scale);
                return;

            case State::attack:
                done += rampTo (out + done, rest, attackRate, 1.0f, scale);
                break;

            case State::decay:
                done += rampTo (out + done, rest, -decayRate, parameters.sustain, scale);
                break;

            case State::release:
                done += rampTo (out + done, rest, -releaseRate, 0.0f, scale);
                break;
        }
    }
}

} // namespace halvane
