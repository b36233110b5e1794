#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

namespace tw
{

/** Knob-body pictures resampled to one pixel size each.

    Sizes are clamped to 8..1024 pixels. Up to 96 pixels the 256-pixel embedded
    picture is the source, above that (or when the small one does not decode)
    the 512-pixel one; with neither, the body is drawn by renderKnobBody. A
    cache that already holds more than 48 sizes is emptied before the next new
    size goes in, which bounds its memory while a window is resized.

    Images are handed out by value: they share their pixels with the cache, so
    nothing a caller holds dangles when the cache is emptied. */
class KnobBodyCache
{
public:
    KnobBodyCache();

    juce::Image get (int pixelSize);

    /** How many sizes are held now. */
    size_t size() const noexcept { return images.size(); }

    static constexpr int smallestSize = 8;
    static constexpr int largestSize = 1024;
    static constexpr size_t clearAbove = 48;

private:
    std::map<int, juce::Image> images;
};

/** The shared body picture of this pixel size, from one cache that lives until
    the module unloads. Message thread only. */
juce::Image knobBody (int pixelSize);

/** The procedural knob body on a transparent d x d square: a shaded body of
    radius 0.375 d with a rim light and a darker cap. It is what knobBody falls
    back on when no embedded picture decodes. */
juce::Image renderKnobBody (int pixelSize);

} // namespace tw
