#include "engine/voice/VoiceKernels.h"

#include "engine/dsp/FloatLanes.h"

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
        static Float ramp (float first) noexcept { return _mm_add_ps (_mm_set1_ps (first), _mm_setr_ps (0.0f, 1.0f, 2.0f, 3.0f)); }
        static void addQuarters (__m128& sums, Float v) noexcept { sums = _mm_add_ps (sums, v); }
    };

    struct NarrowFilterLanes
    {
        static constexpr int width = FloatLanes::count;
        using Float = FloatLanes;

        static Float load (const float* p) noexcept { return _mm_loadu_ps (p); }
        static void store (float* p, Float v) noexcept { _mm_storeu_ps (p, v.v); }

        /** Built in the registers: four scalar stores read back as one vector would stall. */
        template <typename Field>
        static Float gather (int n, Field field) noexcept
        {
            const auto of = [&] (int v) { return v < n ? field (v) : 0.0f; };
            return _mm_setr_ps (of (0), of (1), of (2), of (3));
        }
    };
}

namespace
{
    std::atomic<LayerMixer> chosenLayerMixer { mixLayersNarrow };
    std::atomic<VoiceFilter> chosenVoiceFilter { filterVoicesNarrow };
}

void prepareVoiceKernels()
{
    const auto wide = juce::SystemStats::hasAVX2();
    chosenLayerMixer = wide ? mixLayersWide : mixLayersNarrow;
    chosenVoiceFilter = wide ? filterVoicesWide : filterVoicesNarrow;
}

LayerMixer layerMixer() noexcept
{
    return chosenLayerMixer.load (std::memory_order_relaxed);
}

VoiceFilter voiceFilter() noexcept
{
    return chosenVoiceFilter.load (std::memory_order_relaxed);
}

void mixLayersNarrow (const LayerMixInput* layers, int numLayers, float* left, float* right, float* energies,
                      int count) noexcept
{
    mixLayers<NarrowMixLanes> (layers, numLayers, left, right, energies, count);
}

void filterVoicesNarrow (const FilteredVoice* voices, int numVoices, VoiceFilterType type, float* left, float* right,
                         int count) noexcept
{
    filterVoices<NarrowFilterLanes> (voices, numVoices, type, left, right, count);
}

} // namespace halvane
