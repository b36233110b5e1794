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

/** One layer's part, added to what the layers before it left in the mix (or, first, to zero,
    as if added to a cleared buffer); returns the sum of the squares of its part. */
template <typename Lanes>
float mixLayer (const LayerMixInput& layer, bool first, float* left, float* right, int count) noexcept
{
    using Quarter = typename Lanes::Quarter;
    // Taken out first: the stores to the mix could alias the layer's fields, which the compiler
    // would otherwise load again for every run.
    const auto* layerLeft = layer.left;
    const auto* layerRight = layer.right;
    const auto lastLeft = layer.lastLeft;
    const auto lastRight = layer.lastRight;
    const auto stepLeft = (layer.newLeft - lastLeft) / (float) count;
    const auto stepRight = (layer.newRight - lastRight) / (float) count;
    auto squares = _mm_setzero_ps();

    const auto mixRun = [&] (auto lanes, int i)
    {
        using L = decltype (lanes);
        const auto steps = L::ramp ((float) (i + 1));
        const auto l = L::mul (L::load (layerLeft + i), L::add (L::splat (lastLeft), L::mul (L::splat (stepLeft), steps)));
        const auto r = L::mul (L::load (layerRight + i), L::add (L::splat (lastRight), L::mul (L::splat (stepRight), steps)));
        const auto zero = L::splat (0.0f);
        L::store (left + i, L::add (first ? zero : L::load (left + i), l));
        L::store (right + i, L::add (first ? zero : L::load (right + i), r));
        L::addQuarters (squares, L::add (L::mul (l, l), L::mul (r, r)));
    };

    int i = 0;
    for (; i + Lanes::width <= count; i += Lanes::width)
        mixRun (Lanes(), i);
    if constexpr (Lanes::width > Quarter::width)
        for (; i + Quarter::width <= count; i += Quarter::width)
            mixRun (Quarter(), i);

    alignas (16) float partial[4];
    _mm_store_ps (partial, squares);
    auto sum = (partial[0] + partial[1]) + (partial[2] + partial[3]);

    for (; i < count; ++i)
    {
        const auto l = layerLeft[i] * (lastLeft + stepLeft * (float) (i + 1));
        const auto r = layerRight[i] * (lastRight + stepRight * (float) (i + 1));
        left[i] = (first ? 0.0f : left[i]) + l;
        right[i] = (first ? 0.0f : right[i]) + r;
        sum += l * l + r * r;
    }

    return sum;
}

template <typename Lanes>
void mixLayers (const LayerMixInput* layers, int numLayers, float* left, float* right, float* energies, int count) noexcept
{
    auto first = true;
    for (int j = 0; j < std::min (numLayers, maxMixedLayers); ++j)
    {
        if (! layers[j].sounding)
            continue;
        energies[j] += mixLayer<Lanes> (layers[j], first, left, right, count);
        first = false;
    }

    if (first)
    {
        std::fill_n (left, count, 0.0f);
        std::fill_n (right, count, 0.0f);
    }
}

} // namespace halvane
