#pragma once

#include "engine/voice/BlockParams.h"
#include "engine/sources/SourceHandOver.h"

#include <array>

namespace halvane
{

/** The audio thread's side of the layer sources' hand-over: a LayerFeed for each layer, which
    follows what the message thread publishes in the layer's SourceHandOver. A change fades the
    source out over 12 ms, switches and fades the new one in (a layer's first source only fades
    in); the feed then names the loaded source it switched to as in use, so that the message
    thread frees none that a feed may still play. A layer set to none keeps naming its last
    source but sounds nothing.

    Everything but construction runs on the audio thread, takes no lock and allocates nothing. */
class LayerFeeds
{
public:
    static constexpr int numLayers = BlockParams::numLayers;

    /** Reads each layer's source through its hand-over, which must outlive the feeds. */
    explicit LayerFeeds (std::array<SourceHandOver*, numLayers> handOvers) noexcept : slots (handOvers) {}

    /** Moves every layer's feed on by a sub-block of count samples and gives each layer's
        record the source and crossfade gain to play it with. */
    void advance (int count, float sampleRate, std::array<LayerBlock, numLayers>& layers) noexcept;

    /** Whether every layer plays what its slot asks, faded in fully: a sub-block would change
        no feed. */
    bool settled() const noexcept;

    const LayerFeed& feed (int layer) const noexcept { return feeds[(size_t) layer]; }

private:
    /** What a layer's slot asks its feed to play. */
    struct Request
    {
        const LoadedSource* source;
        int index;
        bool none;
    };

    Request requested (int layer) const noexcept;
    static bool changes (const LayerFeed& feed, const Request& request) noexcept;
    void handOver (int layer, int count, float sampleRate, LayerBlock& out) noexcept;

    std::array<SourceHandOver*, numLayers> slots;
    std::array<LayerFeed, numLayers> feeds {};
};

} // namespace halvane
