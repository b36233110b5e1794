#pragma once

#include "engine/master/Reverb.h"

#include <algorithm>
#include <cstdint>

// The loops of a span of the reverb's delay lines, written once for any lane width and built in
// two files: Reverb.cpp for SSE2 (four lanes) and ReverbLinesWide.cpp for AVX2 (eight). They render
// the span's outputs from the eight lines, run its inputs through the diffusers, and mix the lines'
// feedback. Everything here is a template on the lanes, so that no function compiled for the wider
// instruction set can stand in for a narrower one at link time. Every width gives the same samples.
//
// A Lanes type gives: count, the samples a Float holds; Float, with the plain IEEE operators lane
// by lane (so that each lane computes exactly what the same expression computes in floats); Lines,
// the eight lines' values at one sample, with the same operators; ramp (first, first + 1, ...);
// load and store of Floats and Lines; neighbours, the older and newer samples and the fraction of
// count successive reads of one line, which lie side by side unless the read's whole part moves
// on within them; and samplesOf and runsOf, which turn the eight lines' runs of count samples into
// count samples of the eight lines and back.
namespace halvane::reverbLines
{

/** What one line gives at count successive samples of the span, from k on. */
template <typename Lanes>
typename Lanes::Float readLine (const Reverb::LineSpan& span, int line, int k, typename Lanes::Float stepsIn) noexcept
{
    using Float = typename Lanes::Float;
    const auto distance = (Float (1.0f) + (Float (span.swings[line]) + Float (span.swingSteps[line]) * stepsIn)) * Float (span.depth)
                          + Float (span.delays[line]);

    // The k samples of this span before a read are not written yet. Lanes past the span's end
    // read whatever lies there and go unused.
    Float older, newer, fraction;
    Lanes::neighbours (span.lines[line], span.newest - 1 + (uint32_t) k, span.mask, distance, older, newer, fraction);
    return newer + (older - newer) * fraction;
}

/** Renders a span of n samples: each line read at each sample, damped, and mixed into left and
    right through the low cut, in count samples at a time.

    The damping, one line in each lane, and the low cut, left beside right, are chains from sample
    to sample, which leave most of the processor idle while each step waits on the one before.
    So each step of the damping of one run of samples goes beside the reads of the next run and
    the low cut of the run before, which wait on nothing of it. */
template <typename Lanes>
void render (const Reverb::LineSpan& span, float* outLeft, float* outRight, int n) noexcept
{
    using Float = typename Lanes::Float;
    using Lines = typename Lanes::Lines;
    constexpr int count = Lanes::count;
    constexpr int numLines = Reverb::numLines;
    constexpr int linesPerStep = numLines / count;

    auto damping = Lanes::loadLines (span.dampingStates);
    const auto gains = Lanes::loadLines (span.gains);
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
        const auto stepsIn = Lanes::ramp ((float) span.position);
        for (int line = 0; line < numLines; ++line)
            runs[line] = readLine<Lanes> (span, line, 0, stepsIn);
    }

    for (int k = 0; k < n; k += count)
    {
        Lines samples[count];
        Lanes::samplesOf (runs, samples);

        const auto next = k + count;
        const auto stepsIn = Lanes::ramp ((float) (span.position + next));
        const auto valid = std::min (count, n - k);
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
                    runs[line] = readLine<Lanes> (span, line, next, stepsIn);

            if (k > 0)
                cut (j, outLeft + k - count, outRight + k - count);
        }
        damping = kept;

        Float outputs[numLines];
        Lanes::runsOf (samples, outputs);
        for (int line = 0; line < numLines; ++line)
            Lanes::store (span.outputs[line] + k, outputs[line]);

        Lanes::store (wetLeft, Float (0.6f) * (outputs[0] + outputs[2] - outputs[4] + outputs[6]));
        Lanes::store (wetRight, Float (0.6f) * (outputs[1] - outputs[3] + outputs[5] + outputs[7]));
    }

    const auto last = (n - 1) / count * count;
    for (int j = 0; j < n - last; ++j)
        cut (j, outLeft + last, outRight + last);

    Lanes::storeLines (span.dampingStates, damping);
    span.lowCut[0].state = cutLeft;
    span.lowCut[1].state = cutRight;
}

template <typename Lanes>
void diffuse (const Reverb::DiffuserSpan& span, int n) noexcept
{
    using Float = typename Lanes::Float;
    constexpr int count = Lanes::count;
    constexpr int numDiffusers = Reverb::numDiffusers;
    int k = 0;

    // The channels side by side, so that each one's chain through its series fills the other's waits.
    for (; k + count <= n; k += count)
        for (int channel = 0; channel < 2; ++channel)
        {
            auto x = Lanes::load (span.samples[channel] + k);
            for (int i = 0; i < numDiffusers; ++i)
            {
                const Float c (span.coefficients[channel][i]);
                const auto d = Lanes::load (span.delayed[channel][i] + k);
                const auto f = x - c * d;
                Lanes::store (span.fed[channel][i] + k, f);
                x = c * f + d;
            }
            Lanes::store (span.samples[channel] + k, x);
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

template <typename Lanes>
void reflect (const float (*outputs)[reverbMaxSpan], const float* const* injections, float* reflections,
              float* const* writes, int n) noexcept
{
    using Float = typename Lanes::Float;
    constexpr int count = Lanes::count;
    constexpr int numLines = Reverb::numLines;
    int k = 0;

    // Each line's run in its own Float, summed in the lines' order.
    for (; k + count <= n; k += count)
    {
        Float runs[numLines];
        for (int i = 0; i < numLines; ++i)
            runs[i] = Lanes::load (outputs[i] + k);

        Float sum (0.0f);
        for (const auto run : runs)
            sum = sum + run;
        const auto reflection = Float (0.25f) * sum;
        Lanes::store (reflections + k, reflection);

        for (int i = 0; i < numLines; ++i)
            Lanes::store (writes[i] + k, runs[i] - reflection + Lanes::load (injections[i & 1] + k));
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
Reverb::Loops narrowLoops() noexcept;

/** Eight lanes in AVX2: use them only where the processor has it. */
Reverb::Loops wideLoops() noexcept;

} // namespace halvane::reverbLines
