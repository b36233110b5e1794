#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>

#include <xmmintrin.h>

// The loop that mixes a voice's layers into its mix, written once for any lane width. Each width
// is compiled in a file of its own with the instructions it needs, and the voice picks the widest
// one the processor runs. Everything here is a template on the lanes, so that no function
// compiled for a wider instruction set can stand in for a narrower one at link time.
//
// A Lanes type gives: width; Float; splat, add, mul, load and store; ramp (first + k in lane k,
// as floats); addQuarters, which adds a vector's lanes to four sums, four lanes at a time in
// their order, so that every width sums the same squares in the same order; and Quarter, the
// four-lane type that takes the runs too short for the full width.
namespace halvane
{

/** One layer's part of a voice's sub-block: its samples, the gains it ramps from (last) and
    to (new), and whether it sounds at all. */
struct LayerMixInput
{
    const float* left = nullptr;
    const float* right = nullptr;
    float lastLeft = 0.0f, lastRight = 0.0f;
    float newLeft = 0.0f, newRight = 0.0f;
    bool sounding = false;
};

constexpr int maxMixedLayers = 3;

/** Writes count (<= 32) samples of the sum of the sounding layers, in their order, into left and
    right: each layer's samples times its gains, which run linearly from the last to the new and
    reach the new at the last sample. Adds to energies[j] the sum of the squares of both channels of
    layer j's part. */
using LayerMixer = void (*) (const LayerMixInput* layers, int numLayers, float* left, float* right,
                             float* energies, int count);

/** Four lanes in SSE2, which every processor the instrument runs on has. */
void mixLayersNarrow (const LayerMixInput* layers, int numLayers, float* left, float* right, float* energies,
                      int count) noexcept;

/** Eight lanes in AVX2: call it only where the processor has it. */
void mixLayersWide (const LayerMixInput* layers, int numLayers, float* left, float* right, float* energies,
                    int count) noexcept;

/** One layer's part, added to what the layers before it left in the mix (or, first, to zero,
    as if added to a cleared buffer); returns the sum of the squares of its part. */
template <typename Lanes>
float mixLayer (const LayerMixInput& layer, bool first, float* left, float* right, int count) noexcept
{
    using Quarter = typename Lanes::Quarter;
    const auto stepLeft = (layer.newLeft - layer.lastLeft) / (float) count;
    const auto stepRight = (layer.newRight - layer.lastRight) / (float) count;
    auto squares = _mm_setzero_ps();

    const auto mixRun = [&] (auto lanes, int i)
    {
        using L = decltype (lanes);
        const auto steps = L::ramp ((float) (i + 1));
        const auto l = L::mul (L::load (layer.left + i), L::add (L::splat (layer.lastLeft), L::mul (L::splat (stepLeft), steps)));
        const auto r = L::mul (L::load (layer.right + i), L::add (L::splat (layer.lastRight), L::mul (L::splat (stepRight), steps)));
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
        const auto l = layer.left[i] * (layer.lastLeft + stepLeft * (float) (i + 1));
        const auto r = layer.right[i] * (layer.lastRight + stepRight * (float) (i + 1));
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
