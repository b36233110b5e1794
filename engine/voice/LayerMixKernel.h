#pragma once

#include "engine/voice/VoiceKernels.h"

// The mixing of a voice's layers, a run of samples at a time, for the voice filter's loop
// (VoiceFilterKernel.h), which runs each mix through the filter straight from the registers.
// Every width sums the squares four lanes at a time in their order, so that all of them meter
// the same sums.
namespace halvane
{

/** What a voice's mix reads of a sounding layer, in locals: the stores to the outputs could
    alias the inputs' fields, which the compiler would otherwise load again for every run. */
struct LayerMixPart
{
    const float* left;
    const float* right;
    float lastLeft, lastRight, stepLeft, stepRight;
};

/** A voice's sounding layers over one sub-block: each run of samples sums the layers' parts in
    their order, starting from zero as if added to a cleared buffer, and, when metered, each
    layer sums the squares of its own part. A voice without layers (or a lane without a voice)
    mixes silence. */
template <typename Lanes, bool metered>
struct VoiceLayerMix
{
    using Quarter = typename Lanes::Quarter;

    LayerMixPart parts[maxMixedLayers];
    int layerOf[maxMixedLayers];
    int numParts = 0;
    Quarter squares[maxMixedLayers]; // four lanes at a time in their order, whatever the width

    void begin (const LayerMixInput* layers, int count) noexcept
    {
        numParts = 0;
        for (int j = 0; j < maxMixedLayers; ++j)
        {
            const auto& layer = layers[j];
            if (! layer.sounding)
                continue;
            parts[numParts] = { layer.left, layer.right, layer.lastLeft, layer.lastRight,
                                (layer.newLeft - layer.lastLeft) / (float) count,
                                (layer.newRight - layer.lastRight) / (float) count };
            if constexpr (metered)
                squares[numParts] = Quarter (0.0f);
            layerOf[numParts++] = j;
        }
    }

    /** The mix of the lanes' width of samples from i. */
    template <typename F>
    void run (int i, F& left, F& right) noexcept
    {
        const auto steps = F::ramp ((float) (i + 1));
        F sumLeft = 0.0f, sumRight = 0.0f;

        // The sums take each product in the same step whether metered or not, so that metering
        // never changes the sound; the squares take their own products.
        for (int p = 0; p < numParts; ++p)
        {
            const auto& part = parts[p];
            const auto inLeft = F::load (part.left + i), inRight = F::load (part.right + i);
            const auto gainLeft = mulAdd (F (part.stepLeft), steps, F (part.lastLeft));
            const auto gainRight = mulAdd (F (part.stepRight), steps, F (part.lastRight));
            sumLeft = mulAdd (inLeft, gainLeft, sumLeft);
            sumRight = mulAdd (inRight, gainRight, sumRight);
            if constexpr (metered)
            {
                const auto l = inLeft * gainLeft, r = inRight * gainRight;
                const auto squared = mulAdd (l, l, r * r);
                for (int q = 0; q < F::count / Quarter::count; ++q)
                    squares[p] = squares[p] + squared.quarter (q);
            }
        }

        left = sumLeft;
        right = sumRight;
    }

    /** The samples from i to count, fewer than a run of Lanes: in runs of the quarter where
        the lanes are wider, then one by one, into left and right from their first; then, when
        metered, adds each layer's squares to its energy. */
    void finish (int i, int count, float* left, float* right, float* energies) noexcept
    {
        const auto first = i;
        if constexpr (Lanes::count > Quarter::count)
            for (; i + Quarter::count <= count; i += Quarter::count)
            {
                Quarter l, r;
                run (i, l, r);
                Quarter::store (left + i - first, l);
                Quarter::store (right + i - first, r);
            }

        float sums[maxMixedLayers] {};
        if constexpr (metered)
            for (int p = 0; p < numParts; ++p)
            {
                alignas (16) float partial[4];
                Quarter::storeAligned (partial, squares[p]);
                sums[p] = (partial[0] + partial[1]) + (partial[2] + partial[3]);
            }

        for (; i < count; ++i)
        {
            auto sumLeft = 0.0f, sumRight = 0.0f;
            for (int p = 0; p < numParts; ++p)
            {
                const auto& part = parts[p];
                const auto l = part.left[i] * (part.lastLeft + part.stepLeft * (float) (i + 1));
                const auto r = part.right[i] * (part.lastRight + part.stepRight * (float) (i + 1));
                sumLeft += l;
                sumRight += r;
                if constexpr (metered)
                    sums[p] += l * l + r * r;
            }
            left[i - first] = sumLeft;
            right[i - first] = sumRight;
        }

        if constexpr (metered)
            for (int p = 0; p < numParts; ++p)
                energies[layerOf[p]] += sums[p];
    }
};

} // namespace halvane
