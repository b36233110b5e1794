/*
 * Runs each layer's source hand-over once per sub-block. requested reads what the slot asks for,
 * and changes compares that with the feed. handOver fades the feed out, commits the request at
 * zero gain, names the committed source in use, then fades back in. settled reports whether any of
 * that is still pending.
 */
#include "engine/voice/LayerFeeds.h"

#include <algorithm>

namespace halvane
{

namespace
{
    // At 48 kHz the fade spans 576 samples, so a 64-sample sub-block moves the gain by 64/576,
    // about 0.11.
    constexpr float crossfadeSeconds = 0.012f;
    constexpr int noSourceYet = -2;
}

void LayerFeeds::advance (int count, float sampleRate, std::array<LayerBlock, numLayers>& layers) noexcept
{
    for (int j = 0; j < numLayers; ++j)
        handOver (j, count, sampleRate, layers[(size_t) j]);
}

bool LayerFeeds::settled() const noexcept
{
    for (int j = 0; j < numLayers; ++j)
    {
        const auto& feed = feeds[(size_t) j];
        if (feed.switching || feed.crossfadeGain < 1.0f || changes (feed, requested (j)))
            return false;
    }

    return true;
}

LayerFeeds::Request LayerFeeds::requested (int layer) const noexcept
{
    const auto& slot = *slots[(size_t) layer];
    const auto& feed = feeds[(size_t) layer];

    auto index = slot.requestedIndex.load (std::memory_order_acquire);
    const auto none = index == SourceHandOver::emptySource;
    if (none)
        index = feed.index;

    const LoadedSource* source = nullptr;
    if (index < 0)
    {
        source = slot.audioSource.load (std::memory_order_acquire);
        // Until a source pointer is published, the feed's own source and index stand in, so no
        // change is seen.
        if (source == nullptr)
        {
            source = feed.source;
            index = feed.index;
        }
    }

    return { source, index >= SourceHandOver::loadedSource ? index : 0, none };
}

bool LayerFeeds::changes (const LayerFeed& feed, const Request& request) noexcept
{
    return request.none != feed.none
           || (! request.none && (request.index != feed.index || (request.index < 0 && request.source != feed.source)));
}

void LayerFeeds::handOver (int layer, int count, float sampleRate, LayerBlock& out) noexcept
{
    auto& feed = feeds[(size_t) layer];
    const auto request = requested (layer);

    if (changes (feed, request))
    {
        // A feed with no source yet skips the fade-out: zero gain lets the switch below commit in
        // this same call.
        if (feed.index == noSourceYet)
            feed.crossfadeGain = 0.0f;
        feed.switching = true;
    }

    // This is checked before the gain moves, so a fade-out that reaches zero commits on the next
    // sub-block.
    if (feed.switching && feed.crossfadeGain <= 0.0f)
    {
        ++feed.changeCounter;
        feed.source = request.source;
        feed.index = request.index;
        feed.none = request.none;
        feed.switching = false;
        slots[(size_t) layer]->sourceInUse.store (request.source, std::memory_order_release);
    }

    const auto step = (float) count / (sampleRate * crossfadeSeconds);
    feed.crossfadeGain = feed.switching ? std::max (feed.crossfadeGain - step, 0.0f)
                                        : std::min (feed.crossfadeGain + step, 1.0f);

    out.source = feed.source;
    out.builtInIndex = std::max (feed.index, 0);
    out.changeCounter = feed.changeCounter;
    out.crossfadeGain = feed.none ? 0.0f : feed.crossfadeGain;
}

} // namespace halvane
