#include "engine/master/Reverb.h"

#include "engine/dsp/FastMath.h"
#include "engine/dsp/RepeatedSteps.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>

namespace halvane
{

namespace
{
constexpr float twoPi = 6.28318530717959f;

// Line lengths at size 1, in ms: mutually prime-ish so the echoes do not pile up.
constexpr std::array<float, Reverb::numLines> lineTimesMs { 29.7f, 37.1f, 41.1f, 43.7f,
                                                           53.3f, 59.9f, 67.1f, 73.3f };
constexpr std::array<double, Reverb::numDiffusers> diffuserTimesMs { 4.77, 3.59, 12.73, 9.31 };
constexpr double rightDiffuserStretch = 1.071;

// Each line's modulation runs at its own multiple of the base rate.
constexpr std::array<float, Reverb::numLines> modulationRates { 1.0f, 1.137f, 1.274f, 1.411f,
                                                               1.548f, 1.685f, 1.822f, 1.959f };

constexpr float maxSize = 3.0f;
constexpr float maxPreDelayMs = 500.0f;
constexpr float maxModulationMs = 4.0f;
} // namespace

void DelayLine::prepare (int minimumSize)
{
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

void DelayLine::copyOut (int samplesBack, float* out, int n) const noexcept
{
    const auto start = (writeIndex - 1 - samplesBack) & mask;
    const auto firstRun = std::min (n, size() - start);
    std::copy_n (buffer.data() + start, firstRun, out);
    std::copy_n (buffer.data(), n - firstRun, out + firstRun);
}

void ReverbAllpass::process (float* samples, int n) noexcept
{
    float delayed[reverbMaxSpan], fed[reverbMaxSpan];
    line.copyOut (delay - 1, delayed, n);

    for (int k = 0; k < n; ++k)
        fed[k] = samples[k] - coefficient * delayed[k];

    line.writeEach (n, [&] (int k) { return fed[k]; });

    for (int k = 0; k < n; ++k)
        samples[k] = coefficient * fed[k] + delayed[k];
}

void Reverb::prepare (double newSampleRate)
{
    sampleRate = (float) newSampleRate;

    // Room for the longest line at the largest size plus the modulation swing.
    const auto lineRoom = (int) (0.02 * newSampleRate) + (int) (0.225 * newSampleRate) + 68;
    for (auto& line : lines)
        line.prepare (lineRoom);

    for (auto& line : preDelayLines)
        line.prepare (4 + (int) (0.8 * newSampleRate));

    quietNeeded = std::max (lines[0].size(), preDelayLines[0].size());

    shortestDiffuser = reverbMaxSpan;

    for (size_t channel = 0; channel < diffusers.size(); ++channel)
    {
        const auto stretch = channel == 0 ? 1.0 : rightDiffuserStretch;

        for (size_t i = 0; i < numDiffusers; ++i)
        {
            auto& allpass = diffusers[channel][i];
            allpass.delay = std::max ((int) (diffuserTimesMs[i] * stretch * newSampleRate / 1000.0), 1);
            allpass.line.prepare (allpass.delay + 6);
            shortestDiffuser = std::min (shortestDiffuser, allpass.delay);
        }
    }

    for (size_t i = 0; i < numLines; ++i)
        modulationPhases[i] = 0.785f * (float) i;

    segmentPosition = modulationSegment;

    reset();
    setParameters (1.0f, 3.0f, 8000.0f, 0.3f, 0.7f, 20.0f, 0.0f);
}

void Reverb::reset() noexcept
{
    clearSignal();

    // An open span's outputs were rendered from the lines before they were silenced.
    open.position = 0;
}

void Reverb::clearSignal() noexcept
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

    silent = true;
    quietSamples = 0;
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
        lineGains[i] = std::pow (10.0f, -3.0f * lineDelays[i] / decaySamples);
    }

    // A line read reaches back at least its delay less a rounding of the swing, and line 0 is
    // the shortest: a span no longer than that delay, or than any diffuser's, reads nothing
    // written in it.
    spanLimit = std::max (1, std::min (shortestDiffuser, (int) lineDelays[0]));

    dampingCoefficient = OnePole::coefficientFor (std::max (dampingHz, 1.0f), sampleRate);

    // A negative amount would run the phases backwards past the wrap; it means none.
    const auto depth = std::max (modulation, 0.0f);
    modulationStep = (0.15f + 0.6f * depth) * twoPi / sampleRate;
    modulationDepth = std::min (depth, 1.0f) * maxModulationMs * 0.001f * sampleRate;

    const auto allpassCoefficient = std::min (std::max (diffusion, 0.0f), 1.0f) * 0.72f;
    for (auto& group : diffusers)
        for (auto& allpass : group)
            allpass.coefficient = allpassCoefficient;

    const auto lowCutCoefficient = OnePole::coefficientFor (std::max (lowCutHz, 1.0f), sampleRate);
    for (auto& filter : lowCut)
        filter.coefficient = lowCutCoefficient;

    preDelay = std::min (std::max (preDelayMs, 0.0f), maxPreDelayMs) * sampleRate / 1000.0f;
}

void Reverb::process (float inLeft, float inRight, float& outLeft, float& outRight) noexcept
{
    auto& [outputs, inputs, length, position] = open;

    if (position == 0)
    {
        length = spanLength();
        renderSpan (outputs[0].data(), outputs[1].data(), length);
    }

    outLeft = outputs[0][(size_t) position];
    outRight = outputs[1][(size_t) position];
    inputs[0][(size_t) position] = inLeft;
    inputs[1][(size_t) position] = inRight;

    if (++position == length)
    {
        feedSpan (inputs[0].data(), inputs[1].data(), length);
        position = 0;
    }
}

void Reverb::startModulationSegment() noexcept
{
    segmentStartPhases = modulationPhases;
    advanceModulation (modulationSegment);
    swingsPending = true;
    segmentPosition = 0;
}

void Reverb::advanceModulation (int64_t samples) noexcept
{
    // The phases advance sample by sample, as a running sum, so that they run the same course
    // whatever the step; stepRepeatedly takes a stretch of those sums at once.
    for (size_t i = 0; i < numLines; ++i)
        modulationPhases[i] = stepRepeatedly (modulationPhases[i], modulationRates[i] * modulationStep, samples,
                                              std::numeric_limits<float>::lowest(), twoPi,
                                              [] (float advanced) { return advanced >= twoPi ? advanced - twoPi : advanced; });
}

void Reverb::computeSwings() noexcept
{
    for (size_t i = 0; i < numLines; ++i)
    {
        segmentSwings[i] = fastSin (segmentStartPhases[i]);
        swingSteps[i] = (fastSin (modulationPhases[i]) - segmentSwings[i]) / (float) modulationSegment;
    }

    swingsPending = false;
}

void Reverb::skipSilence (int64_t n) noexcept
{
    jassert (silent && open.position == 0);

    while (n > 0)
    {
        if (segmentPosition == modulationSegment)
        {
            const auto wholeSegments = n / modulationSegment;
            advanceModulation (wholeSegments * modulationSegment);
            n -= wholeSegments * modulationSegment;

            if (n == 0)
                return;

            startModulationSegment();
        }

        const auto taken = (int) std::min<int64_t> (n, modulationSegment - segmentPosition);
        segmentPosition += taken;
        n -= taken;
    }
}

void Reverb::renderSpan (float* outLeft, float* outRight, int n) noexcept
{
    jassert (n >= 1 && n <= spanLength());

    if (segmentPosition == modulationSegment)
        startModulationSegment();

    if (swingsPending)
        computeSwings();

    // The lines are prepared alike and written in step, so one mask and one write index serve
    // them all. Everything the loop reads is copied into locals first: its stores could
    // otherwise alias the members, and the compiler would reload them on every sample.
    jassert (std::all_of (lines.begin(), lines.end(), [this] (const DelayLine& line)
                          { return line.nextWriteIndex() == lines[0].nextWriteIndex() && line.indexMask() == lines[0].indexMask(); }));
    const auto mask = lines[0].indexMask();
    const auto newest = lines[0].nextWriteIndex() - 1;
    std::array<const float*, numLines> buffers;
    for (size_t i = 0; i < numLines; ++i)
        buffers[i] = lines[i].data();

    const auto swings = segmentSwings, steps = swingSteps, delays = lineDelays, gains = lineGains;
    const auto depth = modulationDepth, coefficient = dampingCoefficient;
    auto damping = dampingStates;

    for (int k = 0; k < n; ++k)
    {
        // Each step of work runs across all eight lines at once, so that the compiler can
        // vectorise everything but the reads themselves.
        const auto stepsIn = (float) (segmentPosition + k);
        std::array<int, numLines> newer, older;
        std::array<float, numLines> fractions, outs;

        #pragma GCC unroll 1 // kept a loop for the vectoriser, which works on loops
        for (size_t i = 0; i < numLines; ++i)
        {
            const auto distance = (1.0f + (swings[i] + steps[i] * stepsIn)) * depth + delays[i];
            const auto whole = (int) distance;
            fractions[i] = distance - (float) whole;

            // The k samples of this span before this one are not written yet.
            newer[i] = (newest + k - whole) & mask;
            older[i] = (newest + k - whole - 1) & mask;
        }

        for (size_t i = 0; i < numLines; ++i)
        {
            const auto sample = buffers[i][newer[i]];
            outs[i] = sample + (buffers[i][older[i]] - sample) * fractions[i];
        }

        #pragma GCC unroll 1
        for (size_t i = 0; i < numLines; ++i)
        {
            damping[i] += (outs[i] - damping[i]) * coefficient;
            outs[i] = damping[i] * gains[i];
        }

        spanOutputs[(size_t) k] = outs;

        outLeft[k] = 0.6f * (outs[0] + outs[2] - outs[4] + outs[6]);
        outRight[k] = 0.6f * (outs[1] - outs[3] + outs[5] + outs[7]);
    }

    dampingStates = damping;
    OnePole::highPass (lowCut[0], lowCut[1], outLeft, outRight, n);
    segmentPosition += n;
}

void Reverb::diffuse (std::array<ReverbAllpass, numDiffusers>& group, float* samples, int n) noexcept
{
    for (auto& allpass : group)
        allpass.process (samples, n);
}

void Reverb::feedSpan (const float* inLeft, const float* inRight, int n) noexcept
{
    std::array<std::array<float, reverbMaxSpan>, 2> injections;
    const float* inputs[] { inLeft, inRight };

    // Silent lines fed silence stay silent: every sum below is a sum of zeros.
    const auto isZero = [] (float x) { return x == 0.0f; };
    if (silent && ! (std::all_of (inLeft, inLeft + n, isZero) && std::all_of (inRight, inRight + n, isZero)))
        silent = false;

    for (size_t channel = 0; channel < 2; ++channel)
    {
        auto& preDelayLine = preDelayLines[channel];
        auto* injection = injections[channel].data();

        for (int k = 0; k < n; ++k)
        {
            preDelayLine.write (inputs[channel][k]);
            injection[k] = preDelayLine.readInterpolated (preDelay);
        }

        diffuse (diffusers[channel], injection, n);

        for (int k = 0; k < n; ++k)
            injection[k] *= 0.4f;
    }

    // Householder reflection (I - 2/8 x ones): lossless mixing, so only the line gains decay.
    std::array<float, reverbMaxSpan> reflections;

    for (int k = 0; k < n; ++k)
    {
        auto sum = 0.0f;
        for (const auto out : spanOutputs[(size_t) k])
            sum += out;
        reflections[(size_t) k] = 0.25f * sum;
    }

    for (size_t i = 0; i < numLines; ++i)
    {
        const auto& injection = injections[i & 1];
        lines[i].writeEach (n, [&] (int k) { return spanOutputs[(size_t) k][i] - reflections[(size_t) k] + injection[(size_t) k]; });
    }

    const float* injected[] { injections[0].data(), injections[1].data() };
    followTail (inputs, reflections.data(), injected, n);
}

bool Reverb::quietAt (int k, const float* const* inputs, const float* reflections, const float* const* injections) const noexcept
{
    if (std::abs (inputs[0][k]) >= tailFloor || std::abs (inputs[1][k]) >= tailFloor)
        return false;

    // No more than this went into any line: the largest line output, the reflection and the
    // larger injection, taken together.
    auto largest = 0.0f;
    for (const auto out : spanOutputs[(size_t) k])
        largest = std::max (largest, std::abs (out));

    return largest + std::abs (reflections[k]) + std::max (std::abs (injections[0][k]), std::abs (injections[1][k]))
           < tailFloor;
}

void Reverb::followTail (const float* const* inputs, const float* reflections, const float* const* injections, int n) noexcept
{
    // The run of quiet samples that ends the span, counted sample by sample, so that however the
    // stream is split into spans the tail ends on the same sample.
    auto first = n;
    while (first > 0 && quietAt (first - 1, inputs, reflections, injections))
        --first;
    quietSamples = first == 0 ? quietSamples + n : n - first;

    // Checked where a modulation segment ends, a point that does not depend on the spans.
    if (silent || quietSamples < quietNeeded || segmentPosition != modulationSegment)
        return;

    // Every sample a line or pre-delay holds came in this quiet run; the diffusers and filters,
    // which keep theirs longer, must have fallen below the floor too. (The input may still carry
    // the floor's worth of what the reverb itself gave out, through a shimmer.)
    const auto belowFloor = [] (float x) { return std::abs (x) < tailFloor; };
    for (const auto& group : diffusers)
        for (const auto& allpass : group)
            if (! std::all_of (allpass.line.data(), allpass.line.data() + allpass.line.size(), belowFloor))
                return;

    if (std::all_of (dampingStates.begin(), dampingStates.end(), belowFloor)
        && belowFloor (lowCut[0].state) && belowFloor (lowCut[1].state))
        clearSignal();
}

} // namespace halvane
