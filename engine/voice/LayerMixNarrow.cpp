/*
 * Supplies the four-lane SSE form of the layer mix and picks, once, which form the audio thread
 * runs. NarrowMixLanes wraps the intrinsics that mixLayers works with, prepareLayerMixing selects
 * mixLayersWide when the processor reports AVX2, and layerMixer returns the choice.
 */
#include "engine/voice/LayerMixKernel.h"

#include <atomic>

#include <emmintrin.h>

namespace halvane
{

namespace
{
    struct NarrowMixLanes
    {
        static constexpr int width = 4;
        using Float = __m128;
        using Quarter = NarrowMixLanes;

        static Float splat (float x) noexcept { return _mm_set1_ps (x); }
        static Float add (Float a, Float b) noexcept { return _mm_add_ps (a, b); }
        static Float mul (Float a, Float b) noexcept { return _mm_mul_ps (a, b); }
        static Float load (const float* p) noexcept { return _mm_loadu_ps (p); }
        static void store (float* p, Float v) noexcept { _mm_storeu_ps (p, v); }
        // Lane k holds first + k.
        static Float ramp (float first) noexcept { return _mm_add_ps (_mm_set1_ps (first), _mm_setr_ps (0.0f, 1.0f, 2.0f, 3.0f)); }
        static void addQuarters (__m128& sums, Float v) noexcept { sums = _mm_add_ps (sums, v); }
    };
}

namespace
{
    // Starts narrow, so layerMixer gives a runnable mixer even before prepareLayerMixing has run.
    std::atomic<LayerMixer> chosenLayerMixer { mixLayersNarrow };
}

void prepareLayerMixing()
{
    chosenLayerMixer = juce::SystemStats::hasAVX2() ? mixLayersWide : mixLayersNarrow;
}

LayerMixer layerMixer() noexcept
{
    return chosenLayerMixer.load (std::memory_order_relaxed);
}

void mixLayersNarrow (const LayerMixInput* layers, int numLayers, float* left, float* right, float* energies,
                      int count) noexcept
{
    mixLayers<NarrowMixLanes> (layers, numLayers, left, right, energies, count);
}

} // namespace halvane
