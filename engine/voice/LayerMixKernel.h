#pragma once

#include "engine/voice/VoiceKernels.h"
#include "engine/dsp/simd/FloatLanes.h"
#include "engine/dsp/TinyStates.h"

#include <juce_core/juce_core.h>

#include <algorithm>

#include <xmmintrin.h>

// The mixing of a voice's layers, a run of samples at a time, for the voice filter's loop
// (VoiceFilterKernel.h), which runs each mix through the filter straight from the registers, and
// for the two files that build it (and only those). Everything here is a template on the lanes,
// or of the including file's own (an unnamed namespace), so that no function compiled for a wider
// instruction set can stand in for a narrower one at link time.
//
// A Lanes type gives, beside what the filter's loop asks: ramp (first + k in lane k, as floats);
// addQuarters, which adds a vector's lanes to four sums, four lanes at a time in their order, so
// that every width sums the same squares in the same order; and Quarter, the four-lane type that
// takes the runs too short for the full width.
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

namespace
{
    /** Four lanes of SSE: the narrow loop, and the runs too short for the wide one. */
    struct QuarterMixLanes
    {
        static constexpr int width = FloatLanes::count;
        using Float = FloatLanes;
        using Quarter = QuarterMixLanes;

        static Float load (const float* p) noexcept { return _mm_loadu_ps (p); }
        static void store (float* p, Float v) noexcept { _mm_storeu_ps (p, v.v); }
        static Float ramp (float first) noexcept { return _mm_add_ps (_mm_set1_ps (first), _mm_setr_ps (0.0f, 1.0f, 2.0f, 3.0f)); }
        static void addQuarters (__m128& sums, Float v) noexcept { sums = _mm_add_ps (sums, v.v); }
        static Float mulSub (Float a, Float b, Float c) noexcept { return a * b - c; }

        static Float flushTiny (Float x) noexcept
        {
            const auto tiny = _mm_cmplt_ps (_mm_andnot_ps (_mm_set1_ps (-0.0f), x.v), _mm_set1_ps (tinyStateFloor));
            return _mm_andnot_ps (tiny, x.v);
        }

        /** Built in the registers: four scalar stores read back as one vector would stall. */
        template <typename Field>
        static Float gather (int n, Field field) noexcept
        {
            const auto of = [&] (int v) { return v < n ? field (v) : 0.0f; };
            return _mm_setr_ps (of (0), of (1), of (2), of (3));
        }
    };

    /** A voice's sounding layers over one sub-block: each run of samples sums the layers' parts in
        their order, starting from zero as if added to a cleared buffer, and, when metered, each
        layer sums the squares of its own part. A voice without layers (or a lane without a voice)
        mixes silence. */
    template <bool metered>
    struct VoiceLayerMix
    {
        LayerMixPart parts[maxMixedLayers];
        int layerOf[maxMixedLayers];
        int numParts = 0;
        __m128 squares[maxMixedLayers];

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
                    squares[numParts] = _mm_setzero_ps();
                layerOf[numParts++] = j;
            }
        }

        /** The mix of the lanes' width of samples from i. */
        template <typename L>
        void run (int i, typename L::Float& left, typename L::Float& right) noexcept
        {
            using F = typename L::Float;
            const auto steps = L::ramp ((float) (i + 1));
            F sumLeft = 0.0f, sumRight = 0.0f;

            // The sums take each product in the same step whether metered or not, so that metering
            // never changes the sound; the squares take their own products.
            for (int p = 0; p < numParts; ++p)
            {
                const auto& part = parts[p];
                const auto inLeft = L::load (part.left + i), inRight = L::load (part.right + i);
                const auto gainLeft = mulAdd (F (part.stepLeft), steps, F (part.lastLeft));
                const auto gainRight = mulAdd (F (part.stepRight), steps, F (part.lastRight));
                sumLeft = mulAdd (inLeft, gainLeft, sumLeft);
                sumRight = mulAdd (inRight, gainRight, sumRight);
                if constexpr (metered)
                {
                    const auto l = inLeft * gainLeft, r = inRight * gainRight;
                    L::addQuarters (squares[p], mulAdd (l, l, r * r));
                }
            }

            left = sumLeft;
            right = sumRight;
        }

        /** The samples from i to count, fewer than a run of Lanes: in runs of the quarter where
            the lanes are wider, then one by one, into left and right from their first; then, when
            metered, adds each layer's squares to its energy. */
        template <typename Lanes>
        void finish (int i, int count, float* left, float* right, float* energies) noexcept
        {
            using Quarter = typename Lanes::Quarter;
            const auto first = i;
            if constexpr (Lanes::width > Quarter::width)
                for (; i + Quarter::width <= count; i += Quarter::width)
                {
                    typename Quarter::Float l, r;
                    run<Quarter> (i, l, r);
                    Quarter::store (left + i - first, l);
                    Quarter::store (right + i - first, r);
                }

            float sums[maxMixedLayers] {};
            if constexpr (metered)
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
}

} // namespace halvane
