/*
 * Maps a named cell of the instrument editor's layout into the pixels of a picture, and counts the
 * pixels that differ between two pictures inside such an area.
 */
#include "tools/testhost/PictureChange.h"

#include "editors/halvane/HalvaneLayout.h"

#include <cmath>

namespace testhost
{
juce::Rectangle<int> editorCell (const juce::String& name, int pictureWidth)
{
    const auto layout = halvane::HalvaneLayout::describeLayout();
    const auto* cell = layout.findCell (name);
    if (cell == nullptr || layout.width <= 0)
        return {};

    const auto scale = (float) pictureWidth / (float) layout.width;
    // Edges are rounded inward, starts up and ends down, so the rectangle holds only whole pixels
    // of the cell: at scale 0.5 a cell from x 3 to 9 gives left 2 and right 4.
    const auto inward = [scale] (float edge, bool start) { return (int) (start ? std::ceil (edge * scale) : std::floor (edge * scale)); };
    return juce::Rectangle<int>::leftTopRightBottom (inward (cell->x, true), inward (cell->y, true),
                                                     inward (cell->x + cell->w, false), inward (cell->y + cell->h, false));
}

int changedPixels (const juce::Image& before, const juce::Image& after, juce::Rectangle<int> area)
{
    // Clipping to both images keeps every pixel read inside each bitmap, even when the pictures
    // differ in size.
    area = area.getIntersection (before.getBounds()).getIntersection (after.getBounds());
    const juce::Image::BitmapData a (before, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (after, juce::Image::BitmapData::readOnly);
    int changed = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            changed += a.getPixelColour (x, y) != b.getPixelColour (x, y) ? 1 : 0;
    return changed;
}
} // namespace testhost
