#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tw
{

/** The embedded backdrop picture scaled to cover width x height: its centre is
    cropped to the requested aspect ratio and resampled. Decoded once and scaled
    once per size (the last 25 sizes are kept); null when the picture is missing
    or a side is not above 0. */
juce::Image backdrop (int width, int height);

/** The backdrop picture laid into a rectangle of a context at an opacity, at the context's
    pixel density, under a vignette that darkens it towards the corners: the dark ground of
    a small view that lets the picture show through. Without the picture only the vignette
    is drawn. */
void drawBackdrop (juce::Graphics& g, juce::Rectangle<float> area, float opacity);

/** The centre part of a source of the given size that has the aspect ratio of
    width x height and covers it completely; at least one pixel each way. */
juce::Rectangle<int> coverCrop (int sourceWidth, int sourceHeight, int width, int height);

/** A source image cropped with coverCrop and resampled to width x height. */
juce::Image scaleToCover (const juce::Image& source, int width, int height);

} // namespace tw
