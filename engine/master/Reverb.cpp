#include "engine/master/Reverb.h"

#include "engine/dsp/FastMath.h"
#include "engine/dsp/simd/FloatLanes.h"
#include "engine/dsp/RepeatedSteps.h"
#include "engine/dsp/simd/Width.h"
#include "engine/master/ReverbLines.h"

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

namespace reverbLines
{
Reverb::Loops loopsNarrow() noexcept
{
    return { render<FloatLanes>, diffuse<FloatLanes>, reflect<FloatLanes> };
}
} // namespace reverbLines

void Reverb::prepare (double newSampleRate)
{
    sampleRate = (float) newSampleRate;
    loops = simd::ofWidest (reverbLines::loopsNarrow, reverbLines::loopsWide)();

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

void Reverb::keepToNarrowLoops() noexcept
{
    loops = reverbLines::loopsNarrow();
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

    jassert (std::all_of (lines.begin(), lines.end(), [this] (const DelayLine& line)
                          { return line.nextWriteIndex() == lines[0].nextWriteIndex() && line.indexMask() == lines[0].indexMask(); }));
    LineSpan span;
    for (size_t i = 0; i < numLines; ++i)
        span.lines[i] = lines[i].data();
    span.mask = (uint32_t) lines[0].indexMask();
    span.newest = (uint32_t) lines[0].nextWriteIndex() - 1;
    span.position = segmentPosition;
    span.swings = segmentSwings.data();
    span.swingSteps = swingSteps.data();
    span.delays = lineDelays.data();
    span.gains = lineGains.data();
    span.depth = modulationDepth;
    span.dampingCoefficient = dampingCoefficient;
    span.dampingStates = dampingStates.data();
    span.lowCut = lowCut.data();
    span.outputs = lineOutputs;
    loops.render (span, outLeft, outRight, n);

    segmentPosition += n;
}

void Reverb::diffuse (std::array<std::array<float, reverbMaxSpan>, 2>& samples, int n) noexcept
{
    // No allpass reads a sample written in the span, so each sample goes through the whole series
    // at once. What an allpass feeds its line goes there in place where the span does not wrap
    // round the line's end: a sample written k samples into the span lands where the read of the
    // sample (line size - delay) before it looked, which the loop took first.
    float scratch[2][numDiffusers][reverbMaxSpan], fed[2][numDiffusers][reverbMaxSpan];
    DiffuserSpan span;

    for (size_t channel = 0; channel < 2; ++channel)
    {
        span.samples[channel] = samples[channel].data();

        for (size_t i = 0; i < numDiffusers; ++i)
        {
            auto& allpass = diffusers[channel][i];
            span.delayed[channel][i] = allpass.line.runBehind (allpass.delay - 1, n, scratch[channel][i]);
            const auto place = allpass.line.placeFor (n);
            span.fed[channel][i] = place != nullptr ? place : fed[channel][i];
            span.coefficients[channel][i] = allpass.coefficient;
        }
    }

    loops.diffuse (span, n);

    for (size_t channel = 0; channel < 2; ++channel)
        for (size_t i = 0; i < numDiffusers; ++i)
        {
            auto& line = diffusers[channel][i].line;
            if (span.fed[channel][i] == fed[channel][i])
                line.writeRun (fed[channel][i], n);
            else
                line.written (n);
        }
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

        preDelayLine.writeRun (inputs[channel], n);
        preDelayLine.readBehindEach (preDelay, n, injection);
    }

    diffuse (injections, n);

    for (auto& injection : injections)
        for (int k = 0; k < n; ++k)
            injection[(size_t) k] *= 0.4f;

    // Householder reflection (I - 2/8 x ones): lossless mixing, so only the line gains decay.
    alignas (32) std::array<float, reverbMaxSpan> reflections;
    // Written where they go in the lines, which are written in step, unless the span wraps round
    // their ends.
    alignas (32) float scratch[numLines][reverbMaxSpan];
    float* writes[numLines];
    const auto inPlace = lines[0].placeFor (n) != nullptr;
    for (size_t i = 0; i < numLines; ++i)
        writes[i] = inPlace ? lines[i].placeFor (n) : scratch[i];

    const float* injected[] { injections[0].data(), injections[1].data() };
    loops.reflect (lineOutputs, injected, reflections.data(), writes, n);

    for (size_t i = 0; i < numLines; ++i)
    {
        if (inPlace)
            lines[i].written (n);
        else
            lines[i].writeRun (scratch[i], n);
    }

    followTail (inputs, reflections.data(), injected, n);
}

bool Reverb::quietAt (int k, const float* const* inputs, const float* reflections, const float* const* injections) const noexcept
{
    if (std::abs (inputs[0][k]) >= tailFloor || std::abs (inputs[1][k]) >= tailFloor)
        return false;

    // No more than this went into any line: the largest line output, the reflection and the
    // larger injection, taken together.
    auto largest = 0.0f;
    for (const auto& out : lineOutputs)
        largest = std::max (largest, std::abs (out[k]));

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
