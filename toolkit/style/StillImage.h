#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tw
{

/** Draws a picture stretched over an area, as Graphics::drawImage does with stretchToFit, but
    only the tiles of it that the clip region touches.

    JUCE's software renderer clips an image against the region to repaint over the image's whole
    area, at a cost that grows with the image's height and the number of rectangles in the region,
    however little of it is to be repainted. A picture behind a window's components, or behind a
    view that repaints small parts of itself, is drawn every time something moves in front of it;
    drawn in tiles it costs what is repainted. Where the area maps the picture's pixels onto
    whole device pixels, as the pictures cached at the display's density do, the pixels drawn are
    the same. */
void drawStillImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area);

} // namespace tw
