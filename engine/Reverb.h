#pragma once

#include "engine/OnePole.h"

#include <array>
#include <vector>

namespace halvane
{

/** A circular float buffer of power-of-two size, indexed with a mask. Reading d samples back
    from the newest sample: d = 0 is the sample written last. */
class DelayLine
{
public:
    /** Sizes the buffer to the smallest power of two holding minimumSize samples, zero-filled,
        with the write index at 0. Allocates: call it while preparing, never while rendering. */
    void prepare (int minimumSize);

    /** Zero-fills the buffer; the write index stays. */
    void clear() noexcept;

    int size() const noexcept { return (int) buffer.size(); }

    void write (float sample) noexcept
    {
        buffer[(size_t) writeIndex] = sample;
        writeIndex = (writeIndex + 1) & mask;
    }

    float read (int samplesBack) const noexcept
    {
        return buffer[(size_t) ((writeIndex - 1 - samplesBack) & mask)];
    }

    /** Reads a fractional distance back, interpolating linearly between the two neighbours. */
    float readInterpolated (float samplesBack) const noexcept
    {
        const auto whole = (int) samplesBack;
        const auto fraction = samplesBack - (float) whole;
        const auto newer = read (whole);
        return newer + (read (whole + 1) - newer) * fraction;
    }

private:
    std::vector<float> buffer;
    int mask = 0;
    int writeIndex = 0;
};

/** A Schroeder allpass on a delay line: spreads an impulse in time without colouring it. */
struct ReverbAllpass
{
    DelayLine line;
    int delay = 1;
    float coefficient = 0.5f;

    float process (float input) noexcept
    {
        const auto delayed = line.read (delay - 1);
        const auto fed = input - coefficient * delayed;
        line.write (fed);
        return coefficient * fed + delayed;
    }
};

/** A stereo feedback-delay-network reverb: a pre-delay, four series allpass diffusers per
    channel, and eight modulated, damped delay lines mixed through a Householder matrix, with a
    low cut on the output. Deterministic: the same settings and input give the same output,
    which the offline renders rely on.

    It takes no lock and allocates only in prepare(). Run it with denormals flushed to zero
    (juce::ScopedNoDenormals): its tails decay into the denormal range. */
class Reverb
{
public:
    static constexpr int numLines = 8;
    static constexpr int numDiffusers = 4;

    /** Sizes every buffer for the sample rate, clears them and applies the default settings. */
    void prepare (double newSampleRate);

    /** Silences every line, pre-delay and diffuser and the filter states; settings stay. */
    void reset() noexcept;

    /** size: a factor on the line lengths (0.1..3); decay: seconds to fall by 60 dB; damping:
        the loop's low-pass in Hz; modulation and diffusion: 0..1; low cut in Hz; pre-delay in
        ms (0..500). */
    void setParameters (float size, float decaySeconds, float dampingHz, float modulation,
                        float diffusion, float lowCutHz, float preDelayMs) noexcept;

    /** One stereo sample. */
    void process (float inLeft, float inRight, float& outLeft, float& outRight) noexcept;

private:
    float diffuse (std::array<ReverbAllpass, numDiffusers>& group, float input) noexcept;

    float sampleRate = 44100.0f;
    std::array<DelayLine, numLines> lines;
    std::array<float, numLines> dampingStates {}; // one-pole low-passes sharing one coefficient
    float dampingCoefficient = 1.0f;
    std::array<float, numLines> lineDelays {};
    std::array<float, numLines> lineGains {};
    std::array<float, numLines> modulationPhases {};
    float modulationDepth = 0.0f;
    float modulationStep = 0.0f;
    float preDelay = 0.0f;
    float size = 1.0f;
    std::array<DelayLine, 2> preDelayLines;
    std::array<std::array<ReverbAllpass, numDiffusers>, 2> diffusers;
    std::array<OnePole, 2> lowCut;
};

} // namespace halvane
