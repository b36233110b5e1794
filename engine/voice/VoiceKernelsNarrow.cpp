#include "engine/voice/LayerMixKernel.h"
#include "engine/voice/VoiceFilterKernel.h"

#include "engine/dsp/FloatLanes.h"
#include "platform/Platform.h"

#include <atomic>

#include <emmintrin.h>

namespace halvane
{

namespace
{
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
    const auto wide = platform::hasAVX2();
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
    mixLayers<QuarterMixLanes> (layers, numLayers, left, right, energies, count);
}

void filterVoicesNarrow (const FilteredVoice* voices, int numVoices, VoiceFilterType type, float* left, float* right,
                         int count) noexcept
{
    filterVoices<NarrowFilterLanes> (voices, numVoices, type, left, right, count);
}

} // namespace halvane
