#pragma once

#include "engine/master/Reverb.h"
#include "engine/dsp/simd/FloatLanes.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// The loops of a span of the reverb's delay lines: a vector kernel written once on the lanes of
// engine/dsp/simd and built in Reverb.cpp and ReverbLinesWide.cpp (see its README). They render
// the span's outputs from the eight lines, run its inputs through the diffusers, and mix the lines'
// feedback.
namespace halvane::reverbLines
{

/** The eight lines' values at one sample, in as many lanes as they fill, with the lanes' plain
    IEEE operators. */
template <typename Float>
struct LineValues
{
    static constexpr int parts = Reverb::numLines / Float::count;
    Float part[parts];

    LineValues() noexcept = default;
    explicit LineValues (float x) noexcept
    {
        for (auto& p : part)
            p = x;
    }

    static LineValues load (const float* p) noexcept
    {
        LineValues lines;
        for (int i = 0; i < parts; ++i)
            lines.part[i] = Float::load (p + Float::count * i);
        return lines;
    }

    static void store (float* p, LineValues lines) noexcept
    {
        for (int i = 0; i < parts; ++i)
            Float::store (p + Float::count * i, lines.part[i]);
    }

    template <typename Operation>
    static LineValues eachPart (LineValues a, LineValues b, Operation operation) noexcept
    {
        LineValues lines;
        for (int i = 0; i < parts; ++i)
            lines.part[i] = operation (a.part[i], b.part[i]);
        return lines;
    }

    friend LineValues operator+ (LineValues a, LineValues b) noexcept { return eachPart (a, b, [] (Float x, Float y) { return x + y; }); }
    friend LineValues operator- (LineValues a, LineValues b) noexcept { return eachPart (a, b, [] (Float x, Float y) { return x - y; }); }
    friend LineValues operator* (LineValues a, LineValues b) noexcept { return eachPart (a, b, [] (Float x, Float y) { return x * y; }); }
};

/** The eight lines' runs of count samples into count samples of the eight lines, a block of
    count lines at a time. */
template <typename Float>
forcedinline void samplesOf (const Float* runs, LineValues<Float>* samples) noexcept
{
    for (int p = 0; p < LineValues<Float>::parts; ++p)
    {
        Float block[Float::count];
        for (int j = 0; j < Float::count; ++j)
            block[j] = runs[Float::count * p + j];
        transpose (block);
        for (int j = 0; j < Float::count; ++j)
            samples[j].part[p] = block[j];
    }
}

/** And back. */
template <typename Float>
forcedinline void runsOf (const LineValues<Float>* samples, Float* runs) noexcept
{
    for (int p = 0; p < LineValues<Float>::parts; ++p)
    {
        auto* block = runs + Float::count * p;
        for (int j = 0; j < Float::count; ++j)
            block[j] = samples[j].part[p];
        transpose (block);
    }
}

/** The older and newer samples and the fraction of count successive reads of one line, which
    lie side by side unless the read's whole part moves on within them. */
template <typename Float>
forcedinline void neighbours (const float* buffer, uint32_t newestBefore, uint32_t mask, Float distance, Float& older, Float& newer,
                 Float& fraction) noexcept
{
    using Int = typename Float::Int;
    const auto whole = distance.truncated();
    fraction = distance - whole.toFloat();
    const auto indexes = (Int::ramp (newestBefore) - whole) & Int (mask);
    const auto first = indexes.first();

    // Mostly the reads lie side by side: every lane's whole part is the first's, and the run does
    // not wrap round the end of the buffer.
    if (allEqual (indexes, Int::ramp (first)))
    {
        older = Float::load (buffer + first);
        newer = Float::load (buffer + first + 1);
        return;
    }

    alignas (32) uint32_t at[Float::count];
    Int::storeAligned (at, indexes);
    older = Float::fromEach ([&] (int k) { return buffer[at[k]]; });
    newer = Float::fromEach ([&] (int k) { return buffer[at[k] + 1]; });
}

/** What one line gives at count successive samples of the span, from k on. The steps of a run
    are forced inline, as each is called once or eight times for every run of samples: a call
    passes their vectors through memory. */
template <typename Float>
forcedinline Float readLine (const Reverb::LineSpan& span, int line, int k, Float stepsIn) noexcept
{
    const auto distance = (Float (1.0f) + (Float (span.swings[line]) + Float (span.swingSteps[line]) * stepsIn)) * Float (span.depth)
                          + Float (span.delays[line]);

    // The k samples of this span before a read are not written yet. Lanes past the span's end
    // read whatever lies there and go unused.
    Float older, newer, fraction;
    neighbours (span.lines[line], span.newest - 1 + (uint32_t) k, span.mask, distance, older, newer, fraction);
    return newer + (older - newer) * fraction;
}

/** Renders a span of n samples: each line read at each sample, damped, and mixed into left and
    right through the low cut, in count samples at a time.

    The damping, one line in each lane, and the low cut, left beside right, are chains from sample
    to sample, which leave most of the processor idle while each step waits on the one before.
    So each step of the damping of one run of samples goes beside the reads of the next run and
    the low cut of the run before, which wait on nothing of it. */
template <typename Float>
void render (const Reverb::LineSpan& span, float* outLeft, float* outRight, int n) noexcept
{
    using Lines = LineValues<Float>;
    constexpr int count = Float::count;
    constexpr int numLines = Reverb::numLines;
    constexpr int linesPerStep = numLines / count;

    auto damping = Lines::load (span.dampingStates);
    const auto gains = Lines::load (span.gains);
    const Lines coefficient (span.dampingCoefficient);
    auto cutLeft = span.lowCut[0].state, cutRight = span.lowCut[1].state;
    const auto cutCoefficientLeft = span.lowCut[0].coefficient, cutCoefficientRight = span.lowCut[1].coefficient;
    alignas (32) float wetLeft[count], wetRight[count]; // of the run before

    const auto cut = [&] (int j, float* left, float* right)
    {
        cutLeft += (wetLeft[j] - cutLeft) * cutCoefficientLeft;
        cutRight += (wetRight[j] - cutRight) * cutCoefficientRight;
        left[j] = wetLeft[j] - cutLeft;
        right[j] = wetRight[j] - cutRight;
    };

    Float runs[numLines];
    {
        const auto stepsIn = Float::ramp ((float) span.position);
        for (int line = 0; line < numLines; ++line)
            runs[line] = readLine (span, line, 0, stepsIn);
    }

    for (int k = 0; k < n; k += count)
    {
        Lines samples[count];
        samplesOf (runs, samples);

        const auto next = k + count;
        const auto stepsIn = Float::ramp ((float) (span.position + next));
        const auto valid = simd::fewer (count, n - k);
        auto kept = damping;

        // All count steps, so that the samples stay in registers: past the span's end they only
        // fill lanes that go unused, and the state kept is the one after the span's last sample.
        for (int j = 0; j < count; ++j)
        {
            damping = damping + (samples[j] - damping) * coefficient;
            samples[j] = damping * gains;
            if (j + 1 == valid)
                kept = damping;

            if (next < n)
                for (int line = j * linesPerStep; line < (j + 1) * linesPerStep; ++line)
                    runs[line] = readLine (span, line, next, stepsIn);

            if (k > 0)
                cut (j, outLeft + k - count, outRight + k - count);
        }
        damping = kept;

        Float outputs[numLines];
        runsOf (samples, outputs);
        for (int line = 0; line < numLines; ++line)
            Float::store (span.outputs[line] + k, outputs[line]);

        Float::store (wetLeft, Float (0.6f) * (outputs[0] + outputs[2] - outputs[4] + outputs[6]));
        Float::store (wetRight, Float (0.6f) * (outputs[1] - outputs[3] + outputs[5] + outputs[7]));
    }

    const auto last = (n - 1) / count * count;
    for (int j = 0; j < n - last; ++j)
        cut (j, outLeft + last, outRight + last);

    Lines::store (span.dampingStates, damping);
    span.lowCut[0].state = cutLeft;
    span.lowCut[1].state = cutRight;
}

template <typename Float>
void diffuse (const Reverb::DiffuserSpan& span, int n) noexcept
{
    constexpr int count = Float::count;
    constexpr int numDiffusers = Reverb::numDiffusers;
    int k = 0;

    // The channels side by side, so that each one's chain through its series fills the other's waits.
    for (; k + count <= n; k += count)
        for (int channel = 0; channel < 2; ++channel)
        {
            auto x = Float::load (span.samples[channel] + k);
            for (int i = 0; i < numDiffusers; ++i)
            {
                const Float c (span.coefficients[channel][i]);
                const auto d = Float::load (span.delayed[channel][i] + k);
                const auto f = x - c * d;
                Float::store (span.fed[channel][i] + k, f);
                x = c * f + d;
            }
            Float::store (span.samples[channel] + k, x);
        }

    for (; k < n; ++k)
        for (int channel = 0; channel < 2; ++channel)
        {
            auto x = span.samples[channel][k];
            for (int i = 0; i < numDiffusers; ++i)
            {
                const auto c = span.coefficients[channel][i], d = span.delayed[channel][i][k];
                const auto f = x - c * d;
                span.fed[channel][i][k] = f;
                x = c * f + d;
            }
            span.samples[channel][k] = x;
        }
}

template <typename Float>
void reflect (const float (*outputs)[reverbMaxSpan], const float* const* injections, float* reflections,
              float* const* writes, int n) noexcept
{
    constexpr int count = Float::count;
    constexpr int numLines = Reverb::numLines;
    int k = 0;

    // Each line's run in its own Float, summed in the lines' order.
    for (; k + count <= n; k += count)
    {
        Float runs[numLines];
        for (int i = 0; i < numLines; ++i)
            runs[i] = Float::load (outputs[i] + k);

        Float sum (0.0f);
        for (const auto run : runs)
            sum = sum + run;
        const auto reflection = Float (0.25f) * sum;
        Float::store (reflections + k, reflection);

        for (int i = 0; i < numLines; ++i)
            Float::store (writes[i] + k, runs[i] - reflection + Float::load (injections[i & 1] + k));
    }

    for (; k < n; ++k)
    {
        auto sum = 0.0f;
        for (int i = 0; i < numLines; ++i)
            sum += outputs[i][k];
        reflections[k] = 0.25f * sum;

        for (int i = 0; i < numLines; ++i)
            writes[i][k] = outputs[i][k] - reflections[k] + injections[i & 1][k];
    }
}

/** Four lanes in SSE2, which every processor the instrument runs on has. */
Reverb::Loops loopsNarrow() noexcept;

/** Eight lanes in AVX2: use them only where the processor has it. */
Reverb::Loops loopsWide() noexcept;

} // namespace halvane::reverbLines
