#pragma once

#include "engine/voice/LayerMixKernel.h"
#include "engine/voice/VoiceKernels.h"
#include "engine/dsp/simd/FloatLanes.h"

#include <cstddef>

// The loop that mixes the voices' layers, runs the mixes through their filters and adds their
// shaped outputs, one voice in each lane: a vector kernel written once on the lanes of
// engine/dsp/simd and built in VoiceKernelsNarrow.cpp and VoiceKernelsWide.cpp (see its README).
namespace halvane
{

/** The floats of a filter from its damping k on that the loop reads and leaves: k, a1, a2, a3 and
    both channels' two states. */
constexpr int filterRowFloats = 8;
static_assert (offsetof (StereoSvf, ic2) + sizeof (StereoSvf::ic2) == offsetof (StereoSvf, k) + filterRowFloats * sizeof (float),
               "a filter's damping, coefficients and states load as one row");

/** Up to a lane's worth of voices' filters, one in each lane, so that none waits on its own
    states; a lane without a voice filters silence through zero coefficients and is never read.
    Unmetered, the layers' squares are neither summed nor written. */
template <typename Lanes, VoiceFilterType type, bool metered>
void filterLanes (const FilteredVoice* voices, int numVoices, float* left, float* right, int count) noexcept
{
    using F = Lanes;
    constexpr int lanes = Lanes::count;
    constexpr int maxCount = 32;

    alignas (32) static const float silence[maxCount + lanes] {};
    static constexpr LayerMixInput noLayers[maxMixedLayers] {};
    VoiceLayerMix<Lanes, metered> mixes[lanes];
    const float* gains[lanes] {};
    for (int v = 0; v < lanes; ++v)
    {
        mixes[v].begin (v < numVoices ? voices[v].layers : noLayers, count);
        gains[v] = v < numVoices ? voices[v].gains : silence;
    }

    // A filter's damping, coefficients and states lie side by side from k on, a row of eight
    // floats for each voice: loaded as rows and turned into columns, they give each of them for
    // all the lanes at once, and go back the same way.
    F columns[filterRowFloats];
    for (int c = 0; c < filterRowFloats; c += lanes)
    {
        for (int v = 0; v < lanes; ++v)
            columns[c + v] = v < numVoices ? Lanes::load (&voices[v].filter->k + c) : F (0.0f);
        transpose (columns + c);
    }
    const F damping = columns[0], c1 = columns[1], c2 = columns[2], c3 = columns[3];
    F leftIc1 = columns[4], rightIc1 = columns[5], leftIc2 = columns[6], rightIc2 = columns[7];

    // The products of the states alone are ready before the input is, so each sample waits only
    // on the difference and one fused step. Doubling is exact, so the states' turn rounds the
    // same fused or not.
    const auto step = [&] (F in, F& ic1, F& ic2)
    {
        const auto d = in - ic2;
        const auto band = mulAdd (c2, d, c1 * ic1);
        const auto low = mulAdd (c3, d, mulAdd (c2, ic1, ic2));
        ic1 = mulSub (F (2.0f), band, ic1);
        ic2 = mulSub (F (2.0f), low, ic2);

        if constexpr (type == VoiceFilterType::bandPass)
            return damping * 1.4f * band;
        else if constexpr (type == VoiceFilterType::highPass)
            return mulAdd (damping * F (-1.0f), band, in) - low;
        else
            return low;
    };

    // Each voice adds to the output in turn, in the order given.
    const auto addRuns = [numVoices, &gains] (float* out, const F* runs, int i)
    {
        auto sum = Lanes::load (out);
        for (int v = 0; v < numVoices; ++v)
            sum = mulAdd (runs[v], Lanes::load (gains[v] + i), sum);
        Lanes::store (out, sum);
    };

    // A run of samples of every voice's mix turns into steps of all the lanes, and back. Each
    // step waits on the one before it in its channel, so the two channels step in turn, each
    // filling the other's wait.
    int i = 0;
    for (; i + lanes <= count; i += lanes)
    {
        F l[lanes], r[lanes];
        for (int v = 0; v < lanes; ++v)
            mixes[v].run (i, l[v], r[v]);
        transpose (l);
        transpose (r);
        for (int n = 0; n < lanes; ++n)
        {
            l[n] = step (l[n], leftIc1, leftIc2);
            r[n] = step (r[n], rightIc1, rightIc2);
        }
        transpose (l);
        transpose (r);
        addRuns (left + i, l, i);
        addRuns (right + i, r, i);
    }

    // The samples short of a run, mixed into rows from the first of them, then a step at a time.
    float mixedLeft[lanes][lanes], mixedRight[lanes][lanes];
    for (int v = 0; v < numVoices; ++v)
        mixes[v].finish (i, count, mixedLeft[v], mixedRight[v], voices[v].energies);

    for (int k = 0; i < count; ++i, ++k)
    {
        const auto at = [&] (const float (*rows)[lanes]) { return F::fromEach ([&] (int v) { return v < numVoices ? rows[v][k] : 0.0f; }); };
        alignas (32) float wetLeft[lanes], wetRight[lanes];
        Lanes::store (wetLeft, step (at (mixedLeft), leftIc1, leftIc2));
        Lanes::store (wetRight, step (at (mixedRight), rightIc1, rightIc2));
        for (int v = 0; v < numVoices; ++v)
        {
            left[i] += wetLeft[v] * gains[v][i];
            right[i] += wetRight[v] * gains[v][i];
        }
    }

    // The rows go back whole: the coefficients as they came, the states where they end, flushed.
    F rows[filterRowFloats] { damping, c1, c2, c3, flushTiny (leftIc1), flushTiny (rightIc1),
                              flushTiny (leftIc2), flushTiny (rightIc2) };
    for (int c = 0; c < filterRowFloats; c += lanes)
    {
        transpose (rows + c);
        for (int v = 0; v < numVoices; ++v)
            Lanes::store (&voices[v].filter->k + c, rows[c + v]);
    }
}

template <typename Lanes, bool metered>
void filterLanesOfType (const FilteredVoice* voices, int numVoices, VoiceFilterType type, float* left, float* right,
                        int count) noexcept
{
    switch (type)
    {
        case VoiceFilterType::bandPass: filterLanes<Lanes, VoiceFilterType::bandPass, metered> (voices, numVoices, left, right, count); break;
        case VoiceFilterType::highPass: filterLanes<Lanes, VoiceFilterType::highPass, metered> (voices, numVoices, left, right, count); break;
        case VoiceFilterType::lowPass:  filterLanes<Lanes, VoiceFilterType::lowPass, metered> (voices, numVoices, left, right, count); break;
    }
}

/** The voices a lane's worth at a time, which add to the outputs in turn. */
template <typename Lanes>
void filterVoices (const FilteredVoice* voices, int numVoices, VoiceFilterType type, float* left, float* right,
                   int count) noexcept
{
    for (int first = 0; first < numVoices; first += Lanes::count)
    {
        const auto lanes = simd::fewer (Lanes::count, numVoices - first);
        if (voices[first].energies != nullptr)
            filterLanesOfType<Lanes, true> (voices + first, lanes, type, left, right, count);
        else
            filterLanesOfType<Lanes, false> (voices + first, lanes, type, left, right, count);
    }
}

} // namespace halvane
