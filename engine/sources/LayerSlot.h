#pragma once

#include "engine/sources/LoadedSource.h"
#include "engine/sources/SourceHandOver.h"
#include "engine/sources/SourceRef.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace halvane
{

/** What the editor shows about one layer's source, copied out under the source lock. */
struct SourceStatus
{
    juce::String name;
    juce::String statusText;
    /** 128 points, peak 1. */
    std::vector<float> preview;
    /** 512 points, peak 1. */
    std::vector<float> overview;
    bool isBuiltIn = true;
    /** A file load or frozen render for the layer is under way; the previous source sounds. */
    bool isLoading = false;
    /** The last load failed and the layer plays its fallback built-in. */
    bool hasError = false;
    bool isEmpty = false;
    /** The installed source is a long sample, so the play region applies. */
    bool hasRegion = false;
};

/** One layer's source: what was asked for, what the editor shows, and the hand-over that the
    audio thread reads. Everything but the hand-over's atomics is guarded by the processor's
    source lock. */
struct LayerSlot
{
    SourceRef ref;
    /** Incremented by every request; a load result carrying an older serial is stale. */
    int32_t requestSerial = 0;
    SourceStatus status;
    /** The installed loaded source; null for built-ins and none. */
    std::shared_ptr<const LoadedSource> owned;
    SourceHandOver handOver;
};

/** A replaced source, kept until the audio thread has surely let go of it. */
struct RetiredSource
{
    std::shared_ptr<const LoadedSource> source;
    /** platform::millisecondCounter() when it was retired. */
    uint32_t retiredAt = 0;
};

/** The built-in a layer plays after a failed load: "Warm Saw" on T1, "Pure Sine" on T2 and
    "Pink Mist" on TX, the built-ins of the first program. */
constexpr int32_t fallbackBuiltIn (int layer) noexcept
{
    return layer == 1 ? 0 : 1;
}

} // namespace halvane
