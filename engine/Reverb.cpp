/*
 * Runs a stereo feedback-delay-network reverb one sample at a time. Each input passes a pre-delay
 * and four allpass diffusers, then feeds eight delay lines. Their modulated, damped, gain-scaled
 * outputs are mixed back through a Householder reflection and tapped with alternating signs for
 * each side. prepare() must come first, because setParameters() turns times into sample counts
 * with the stored rate and process() indexes the buffers prepare() sized. setParameters() only
 * recomputes fields that process() reads and allocates nothing.
 */
#include "engine/Reverb.h"

#include "engine/FastMath.h"

#include <algorithm>
#include <cmath>

namespace halvane
{

namespace
{
constexpr float twoPi = 6.28318530717959f;

// Line lengths at size 1, in ms: mutually prime-ish so the echoes do not pile up.
constexpr std::array<float, Reverb::numLines> lineTimesMs { 29.7f, 37.1f, 41.1f, 43.7f,
                                                           53.3f, 59.9f, 67.1f, 73.3f };
constexpr std::array<double, Reverb::numDiffusers> diffuserTimesMs { 4.77, 3.59, 12.73, 9.31 };
// The right channel's diffusers run 7.1% longer, so the two channels' echo patterns do not line
// up.
constexpr double rightDiffuserStretch = 1.071;

// Each line's modulation runs at its own multiple of the base rate.
constexpr std::array<float, Reverb::numLines> modulationRates { 1.0f, 1.137f, 1.274f, 1.411f,
                                                               1.548f, 1.685f, 1.822f, 1.959f };

// These limits must fit what prepare() sizes: 73.3 ms x 3 is about 220 ms of line, plus up to
// twice maxModulationMs of swing, which fits the 245 ms room. The 500 ms pre-delay fits its 800 ms
// line.
constexpr float maxSize = 3.0f;
constexpr float maxPreDelayMs = 500.0f;
constexpr float maxModulationMs = 4.0f;
} // namespace

void DelayLine::prepare (int minimumSize)
{
    // The smallest power of two at or above minimumSize, for example 11828 becomes 16384, so that
    // the mask 16383 wraps indices with one AND.
    int newSize = 1;

    while (newSize < minimumSize)
        newSize *= 2;

    buffer.assign ((size_t) newSize, 0.0f);
    mask = newSize - 1;
    writeIndex = 0;
}

void DelayLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
}

void Reverb::prepare (double newSampleRate)
{
    sampleRate = (float) newSampleRate;

    // Room for the longest line at the largest size plus the modulation swing.
    const auto lineRoom = (int) (0.02 * newSampleRate) + (int) (0.225 * newSampleRate) + 68;
    // At 48 kHz the room is 960 + 10800 + 68 = 11828 samples, which DelayLine::prepare rounds up
    // to 16384.
    for (auto& line : lines)
        line.prepare (lineRoom);

    // The 0.8 s buffer leaves room over the 0.5 s pre-delay cap; at 48 kHz it rounds up to 65536
    // samples.
    for (auto& line : preDelayLines)
        line.prepare (4 + (int) (0.8 * newSampleRate));

    for (size_t channel = 0; channel < diffusers.size(); ++channel)
    {
        const auto stretch = channel == 0 ? 1.0 : rightDiffuserStretch;

        for (size_t i = 0; i < numDiffusers; ++i)
        {
            auto& allpass = diffusers[channel][i];
            // A delay is at least one sample, since the allpass reads delay - 1 back. For example,
            // 4.77 ms at 48 kHz gives 228 samples on the left and 4.77 x 1.071 gives 245 on the
            // right.
            allpass.delay = std::max ((int) (diffuserTimesMs[i] * stretch * newSampleRate / 1000.0), 1);
            allpass.line.prepare (allpass.delay + 6);
        }
    }

    // Staggering the start phases by 0.785 rad per line keeps the eight lines from swaying in
    // step.
    for (size_t i = 0; i < numLines; ++i)
        modulationPhases[i] = 0.785f * (float) i;

    // reset() runs first so the new buffers start silent; the defaults then fill every derived
    // field before any process() call.
    reset();
    setParameters (1.0f, 3.0f, 8000.0f, 0.3f, 0.7f, 20.0f, 0.0f);
}

void Reverb::reset() noexcept
{
    for (auto& line : lines)
        line.clear();

    for (auto& line : preDelayLines)
        line.clear();

    for (auto& group : diffusers)
        for (auto& allpass : group)
            allpass.line.clear();

    dampingStates = {};

    for (auto& filter : lowCut)
        filter.state = 0.0f;
}

void Reverb::setParameters (float newSize, float decaySeconds, float dampingHz, float modulation,
                            float diffusion, float lowCutHz, float preDelayMs) noexcept
{
    size = std::min (std::max (newSize, 0.1f), maxSize);

    // Every loop falls by 60 dB over the decay time, whatever its length.
    const auto decaySamples = std::max (decaySeconds, 0.05f) * sampleRate;

    for (size_t i = 0; i < numLines; ++i)
    {
        lineDelays[i] = size * lineTimesMs[i] * sampleRate / 1000.0f;
        // With size 1 at 48 kHz, the 29.7 ms line is 1425.6 samples. With a 3 s decay (144000
        // samples) its gain is 10^(-0.0297), about 0.934 per pass, so the passes add up to -60 dB
        // over 3 s.
        lineGains[i] = std::pow (10.0f, -3.0f * lineDelays[i] / decaySamples);
    }

    dampingCoefficient = OnePole::coefficientFor (std::max (dampingHz, 1.0f), sampleRate);

    // A negative amount would run the phases backwards past the wrap; it means none.
    const auto depth = std::max (modulation, 0.0f);
    // The base sway rate runs from 0.15 Hz at no modulation to 0.75 Hz at full, and each line
    // multiplies it by up to 1.959. The depth caps at 4 ms, 192 samples at 48 kHz.
    modulationStep = (0.15f + 0.6f * depth) * twoPi / sampleRate;
    modulationDepth = std::min (depth, 1.0f) * maxModulationMs * 0.001f * sampleRate;

    // Diffusion 0..1 maps to an allpass coefficient of 0..0.72, shared by all eight diffusers.
    const auto allpassCoefficient = std::min (std::max (diffusion, 0.0f), 1.0f) * 0.72f;
    for (auto& group : diffusers)
        for (auto& allpass : group)
            allpass.coefficient = allpassCoefficient;

    // This one-pole is a low-pass; process() subtracts its output from the wet signal, which turns
    // it into a high-pass at lowCutHz.
    const auto lowCutCoefficient = OnePole::coefficientFor (std::max (lowCutHz, 1.0f), sampleRate);
    for (auto& filter : lowCut)
        filter.coefficient = lowCutCoefficient;

    // Pre-delay is held in samples: 100 ms at 48 kHz reads 4800 samples back.
    preDelay = std::min (std::max (preDelayMs, 0.0f), maxPreDelayMs) * sampleRate / 1000.0f;
}

float Reverb::diffuse (std::array<ReverbAllpass, numDiffusers>& group, float input) noexcept
{
    for (auto& allpass : group)
        input = allpass.process (input);

    return input;
}

void Reverb::process (float inLeft, float inRight, float& outLeft, float& outRight) noexcept
{
    preDelayLines[0].write (inLeft);
    preDelayLines[1].write (inRight);
    // The read comes after the write, so a pre-delay of 0 returns the input just written. The 0.4
    // scales what each channel feeds into the loop.
    const auto injectLeft = 0.4f * diffuse (diffusers[0], preDelayLines[0].readInterpolated (preDelay));
    const auto injectRight = 0.4f * diffuse (diffusers[1], preDelayLines[1].readInterpolated (preDelay));

    // Each step of work runs across all eight lines at once, so that the compiler can vectorise
    // everything but the reads themselves.
    std::array<float, numLines> swings, outs;

    for (size_t i = 0; i < numLines; ++i)
        swings[i] = fastSin (modulationPhases[i]);

    for (size_t i = 0; i < numLines; ++i)
    {
        const auto advanced = modulationPhases[i] + modulationRates[i] * modulationStep;
        modulationPhases[i] = advanced >= twoPi ? advanced - twoPi : advanced;
    }

    // For swings between -1 and 1, the read distance moves between lineDelays[i] and lineDelays[i]
    // + 2 x modulationDepth.
    for (size_t i = 0; i < numLines; ++i)
        outs[i] = lines[i].readInterpolated ((1.0f + swings[i]) * modulationDepth + lineDelays[i]);

    // Each line's low-pass sits inside the loop, so it removes more highs on every pass and the
    // tail darkens as it decays.
    for (size_t i = 0; i < numLines; ++i)
    {
        dampingStates[i] += (outs[i] - dampingStates[i]) * dampingCoefficient;
        outs[i] = dampingStates[i] * lineGains[i];
    }

    auto sum = 0.0f;
    for (const auto out : outs)
        sum += out;

    // Householder reflection (I - 2/8 x ones): lossless mixing, so only the line gains decay.
    const auto reflection = 0.25f * sum;
    // Even lines take the left input and odd lines the right, after each output has had a quarter
    // of the sum subtracted.
    for (size_t i = 0; i < numLines; ++i)
        lines[i].write (outs[i] - reflection + ((i & 1) == 0 ? injectLeft : injectRight));

    // Left taps only even lines and right only odd ones, each with one sign flipped, so the two
    // sides share no line.
    const auto wetLeft = 0.6f * (outs[0] + outs[2] - outs[4] + outs[6]);
    const auto wetRight = 0.6f * (outs[1] - outs[3] + outs[5] + outs[7]);
    outLeft = wetLeft - lowCut[0].process (wetLeft);
    outRight = wetRight - lowCut[1].process (wetRight);
}

} // namespace halvane
