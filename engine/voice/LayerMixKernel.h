#pragma once

#include "engine/voice/VoiceKernels.h"

#include <juce_core/juce_core.h>

#include <algorithm>

#include <xmmintrin.h>

// The loop that mixes a voice's layers into its mix, written once for any lane width, for the two
// files that build the voice kernels (and only those). Everything here is a template on the
// lanes, or of the including file's own (an unnamed namespace), so that no function compiled for
// a wider instruction set can stand in for a narrower one at link time.
//
// A Lanes type gives: width; Float; splat, add, mul, load and store; ramp (first + k in lane k,
// as floats); addQuarters, which adds a vector's lanes to four sums, four lanes at a time in
// their order, so that every width sums the same squares in the same order; and Quarter, the
// four-lane type that takes the runs too short for the full width.
namespace halvane
{

namespace
{
    /** Four lanes of SSE: the narrow loop, and the runs too short for the wide one. */
    struct QuarterMixLanes
    {
        static constexpr int width = 4;
        using Float = __m128;
        using Quarter = QuarterMixLanes;

        static Float splat (float x) noexcept { return _mm_set1_ps (x); }
        static Float add (Float a, Float b) noexcept { return _mm_add_ps (a, b); }
        static Float mul (Float a, Float b) noexcept { return _mm_mul_ps (a, b); }
        static Float load (const float* p) noexcept { return _mm_loadu_ps (p); }
        static void store (float* p, Float v) noexcept { _mm_storeu_ps (p, v); }
        static Float ramp (float first) noexcept { return _mm_add_ps (_mm_set1_ps (first), _mm_setr_ps (0.0f, 1.0f, 2.0f, 3.0f)); }
        static void addQuarters (__m128& sums, Float v) noexcept { sums = _mm_add_ps (sums, v); }
    };
}

/** What mixLayers reads of a sounding layer, in locals: the stores to the mix could alias the
    inputs' fields, which the compiler would otherwise load again for every run. */
struct LayerMixPart
{
    const float* left;
    const float* right;
    float lastLeft, lastRight, stepLeft, stepRight;
};

/** The sounding layers in one pass over the mix: each run of samples sums the layers' parts in
    their order, starting from zero as if added to a cleared buffer, and each layer sums the
    squares of its own part. */
template <typename Lanes>
void mixLayers (const LayerMixInput* layers, int numLayers, float* left, float* right, float* energies, int count) noexcept
{
    using Quarter = typename Lanes::Quarter;
    LayerMixPart parts[maxMixedLayers];
    int layerOf[maxMixedLayers];
    int numParts = 0;

    for (int j = 0; j < std::min (numLayers, maxMixedLayers); ++j)
    {
        const auto& layer = layers[j];
        if (! layer.sounding)
            continue;
        parts[numParts] = { layer.left, layer.right, layer.lastLeft, layer.lastRight,
                            (layer.newLeft - layer.lastLeft) / (float) count, (layer.newRight - layer.lastRight) / (float) count };
        layerOf[numParts++] = j;
    }

    if (numParts == 0)
    {
        std::fill_n (left, count, 0.0f);
        std::fill_n (right, count, 0.0f);
        return;
    }

    __m128 squares[maxMixedLayers];
    for (auto& sums : squares)
        sums = _mm_setzero_ps();

    const auto mixRun = [&] (auto lanes, int i)
    {
        using L = decltype (lanes);
        const auto steps = L::ramp ((float) (i + 1));
        auto sumLeft = L::splat (0.0f), sumRight = L::splat (0.0f);

        for (int p = 0; p < numParts; ++p)
        {
            const auto& part = parts[p];
            const auto l = L::mul (L::load (part.left + i), L::add (L::splat (part.lastLeft), L::mul (L::splat (part.stepLeft), steps)));
            const auto r = L::mul (L::load (part.right + i), L::add (L::splat (part.lastRight), L::mul (L::splat (part.stepRight), steps)));
            sumLeft = L::add (sumLeft, l);
            sumRight = L::add (sumRight, r);
            L::addQuarters (squares[p], L::add (L::mul (l, l), L::mul (r, r)));
        }

        L::store (left + i, sumLeft);
        L::store (right + i, sumRight);
    };

    int i = 0;
    for (; i + Lanes::width <= count; i += Lanes::width)
        mixRun (Lanes(), i);
    if constexpr (Lanes::width > Quarter::width)
        for (; i + Quarter::width <= count; i += Quarter::width)
            mixRun (Quarter(), i);

    float sums[maxMixedLayers];
    for (int p = 0; p < numParts; ++p)
    {
        alignas (16) float partial[4];
        _mm_store_ps (partial, squares[p]);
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
            sums[p] += l * l + r * r;
        }
        left[i] = sumLeft;
        right[i] = sumRight;
    }

    for (int p = 0; p < numParts; ++p)
        energies[layerOf[p]] += sums[p];
}

} // namespace halvane
