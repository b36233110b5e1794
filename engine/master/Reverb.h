#pragma once

#include "engine/dsp/DelayLine.h"
#include "engine/dsp/OnePole.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace halvane
{

/** The most samples the reverb renders as one span. */
inline constexpr int reverbMaxSpan = 32;
static_assert (reverbMaxSpan <= DelayLine::maxReadRun, "the pre-delay reads a whole span behind its writes at once");

/** A Schroeder allpass on a delay line: spreads an impulse in time without colouring it. The
    reverb runs its allpasses in series, n samples at a time, n at most the shortest delay and
    reverbMaxSpan, so that every delayed sample they read was written before them. */
struct ReverbAllpass
{
    DelayLine line;
    int delay = 1;
    float coefficient = 0.5f;
};

/** A stereo feedback-delay-network reverb: a pre-delay, four series allpass diffusers per
    channel, and eight modulated, damped delay lines mixed through a Householder matrix, with a
    low cut on the output. Deterministic: the same settings and input give the same output,
    which the offline renders rely on.

    An input reaches the output no sooner than the shortest line's delay later, so it runs in
    spans no longer than that: the outputs of a span are rendered first, then the inputs of that
    span are fed. The shimmer, which feeds the reverb's own output back to its input, relies on
    that order.

    A tail ends: once the input has stayed below tailFloor, far under the last step of a 24-bit
    sample, for longer than any line holds, and so has everything the lines were given in that
    time, the reverb empties itself and is silent. Spans of silence then render silence and
    only move the modulation on, which skipSilence does at once for a whole stretch.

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

    /** One stereo sample. It works in spans too: the outputs of a whole span are rendered at
        its first sample and its inputs fed after its last, so new settings reach the output at
        the next span, at most reverbMaxSpan samples on. Use either this or the spans below,
        not both. */
    void process (float inLeft, float inRight, float& outLeft, float& outRight) noexcept;

    /** The most samples the next span may hold, 1 .. reverbMaxSpan: no read within a span
        reaches a sample written in it, and no span crosses a step of the modulation. */
    int spanLength() const noexcept
    {
        return std::min (spanLimit, segmentPosition == modulationSegment ? modulationSegment
                                                                          : modulationSegment - segmentPosition);
    }

    /** The first half of a span of n <= spanLength() samples: its outputs. */
    void renderSpan (float* outLeft, float* outRight, int n) noexcept;

    /** The second half of the same span: its inputs. */
    void feedSpan (const float* inLeft, const float* inRight, int n) noexcept;

    /** Whether the last span ended a step of the modulation: a point on a grid over the whole
        stream, the same however it is split into spans. */
    bool atSegmentEnd() const noexcept { return segmentPosition == modulationSegment; }

    /** Every line, diffuser, pre-delay and filter holds zeros: silence in gives silence out. */
    bool isSilent() const noexcept { return silent; }

    /** What n samples of spans would do to a silent reverb fed silence, at once: they would
        render silence, so only the modulation moves on. Only while isSilent(), between spans. */
    void skipSilence (int64_t n) noexcept;

    /** Below this, whatever a line is given is as good as silence. */
    static constexpr float tailFloor = 5.9604645e-8f; // 2^-24

    /** Runs its loops four samples at a time, as a processor without AVX2 and FMA does, for
        comparing the two. */
    void keepToNarrowLoops() noexcept;

    /** One span of the eight lines, as the loops that render it take it (ReverbLines.h): what they
        read, the states they carry on, and where they leave each line's outputs. */
    struct LineSpan
    {
        const float* lines[numLines]; // prepared alike and written in step: one mask and index serve them all
        uint32_t mask, newest;        // newest: the index of the sample written last
        int position;                 // of the span's first sample in its modulation segment
        const float* swings;
        const float* swingSteps;
        const float* delays;
        const float* gains;
        float depth, dampingCoefficient;
        float* dampingStates;
        OnePole* lowCut; // left and right
        float (*outputs)[reverbMaxSpan];
    };

    /** Both channels' diffusers over a span, in place: each sample through a channel's allpasses
        in series, allpass i reading delayed[i] and leaving what it feeds its line in fed[i]. */
    struct DiffuserSpan
    {
        float* samples[2];
        const float* delayed[2][numDiffusers];
        float* fed[2][numDiffusers];
        float coefficients[2][numDiffusers];
    };

    /** The loops of a span written for any lane width (ReverbLines.h), of the width picked. */
    struct Loops
    {
        void (*render) (const LineSpan& span, float* outLeft, float* outRight, int n) noexcept;

        void (*diffuse) (const DiffuserSpan& span, int n) noexcept;

        /** The lines' inputs over n samples: each line's output less the reflection, a quarter of
            all their sum, plus its channel's injection (even lines the left). */
        void (*reflect) (const float (*outputs)[reverbMaxSpan], const float* const* injections, float* reflections,
                         float* const* writes, int n) noexcept;
    };

private:
    // The modulation's sines are worked out every this many samples and followed linearly
    // in between. The steps count from prepare(), so that they fall on the same samples
    // however the calls are split.
    static constexpr int modulationSegment = 32;

    void startModulationSegment() noexcept;
    void advanceModulation (int64_t samples) noexcept;
    void computeSwings() noexcept;
    void diffuse (std::array<std::array<float, reverbMaxSpan>, 2>& samples, int n) noexcept;
    void clearSignal() noexcept;
    bool quietAt (int k, const float* const* inputs, const float* reflections, const float* const* injections) const noexcept;
    void followTail (const float* const* inputs, const float* reflections, const float* const* injections, int n) noexcept;

    float sampleRate = 44100.0f;
    std::array<DelayLine, numLines> lines;
    std::array<float, numLines> dampingStates {}; // one-pole low-passes sharing one coefficient
    float dampingCoefficient = 1.0f;
    std::array<float, numLines> lineDelays {};
    std::array<float, numLines> lineGains {};
    std::array<float, numLines> modulationPhases {};
    std::array<float, numLines> segmentSwings {}, swingSteps {}; // sine at the step, change per sample
    std::array<float, numLines> segmentStartPhases {};
    bool swingsPending = false; // the current segment's swings are worked out when a span needs them
    int segmentPosition = modulationSegment;
    float modulationDepth = 0.0f;
    float modulationStep = 0.0f;
    float preDelay = 0.0f;
    float size = 1.0f;
    std::array<DelayLine, 2> preDelayLines;
    std::array<std::array<ReverbAllpass, numDiffusers>, 2> diffusers;
    std::array<OnePole, 2> lowCut;

    int shortestDiffuser = 1;
    int spanLimit = 1;

    bool silent = true;
    int64_t quietSamples = 0; // the latest run of samples with silence in and only the floor's worth given to the lines
    int64_t quietNeeded = 0;  // the longest any line or pre-delay holds a sample

    // The span process() is in the middle of: its outputs, the inputs so far, and how far it is.
    struct OpenSpan
    {
        std::array<std::array<float, reverbMaxSpan>, 2> outputs, inputs;
        int length = 0, position = 0;
    };

    OpenSpan open;

    // What each line gave over the span being rendered, kept for their feedback.
    alignas (32) float lineOutputs[numLines][reverbMaxSpan] {};

    Loops loops {};
};

} // namespace halvane
