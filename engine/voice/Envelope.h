#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace halvane
{

/** A voice's linear attack-decay-sustain-release envelope, shaped like juce::ADSR
    but safe to re-set while it plays: the release slope is fixed at note-off from
    the level reached and the release time, and later settings never change it. That
    lets the processor push varied or automated settings every block without
    stretching or cutting releasing notes. */
class Envelope
{
public:
    using Parameters = juce::ADSR::Parameters;

    Envelope() noexcept;

    /** Sets the rate and recomputes the attack and decay slopes for it. */
    void setSampleRate (double newSampleRate) noexcept;

    /** Takes new settings for attack, decay and sustain at once; a release under
        way keeps its own slope. */
    void setParameters (const Parameters& newParameters) noexcept;
    const Parameters& getParameters() const noexcept { return parameters; }

    /** Attack from the current level, or straight to decay or sustain when the
        earlier stages have no time. */
    void noteOn() noexcept;

    /** Releases from the current level over the release time; goes idle at once
        when that time is 0. */
    void noteOff() noexcept;

    /** Idle at level 0. */
    void reset() noexcept;

    float getNextSample() noexcept;

    /** count successive values of getNextSample, each times scale (as a voice takes them with its
        velocity, in the same pass), the held sustain without a step per sample. */
    void getNextSamples (float* out, int count, float scale = 1.0f) noexcept;

    bool isActive() const noexcept { return state != State::idle; }
    bool isReleasing() const noexcept { return state == State::release; }
    float getLevel() const noexcept { return level; }

private:
    enum class State { idle, attack, decay, sustain, release };

    void recalculateRates() noexcept;
    void leaveAttack() noexcept;
    void beginSegment() noexcept;
    int rampTo (float* out, int count, float rate, float target, float scale) noexcept;
    void reachTarget (float target) noexcept;

    Parameters parameters;
    double sampleRate = 44100.0;
    State state = State::idle;
    float level = 0.0f;
    float attackRate = 0.0f;
    float decayRate = 0.0f;
    float releaseRate = 0.0f;
    // A stage's levels are its start plus whole steps, not a running sum, so that a block of them
    // is computed at once and comes out as one sample at a time would.
    float segmentStart = 0.0f;
    int segmentSteps = 0;
};

} // namespace halvane
