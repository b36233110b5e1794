#pragma once

#include <juce_graphics/juce_graphics.h>

#include <deque>
#include <functional>

namespace tw
{

/** A small first-in, first-out cache of images made for one size each.

    A hit does not move its entry; a miss evicts the oldest entry once the cache
    is full. Images are handed out by value (they share their pixels), so nothing
    a caller holds can dangle when an entry is evicted. */
class ScaledImageCache
{
public:
    explicit ScaledImageCache (size_t capacity);

    /** The cached image for this name and size, or the result of make(), stored
        as the newest entry (null images included). */
    juce::Image get (const juce::String& name, int width, int height,
                     const std::function<juce::Image()>& make);

    size_t size() const noexcept { return entries.size(); }

private:
    struct Entry
    {
        juce::String name;
        int width;
        int height;
        juce::Image image;
    };

    size_t capacity;
    std::deque<Entry> entries;
};

} // namespace tw
