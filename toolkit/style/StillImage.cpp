/*
 * Draws a picture stretched over an area, but only the 64-pixel tiles that the current clip
 * touches. Two factors, sx and sy, map picture pixels to the area, and both lambdas share them.
 * toArea turns a tile into area coordinates so it can be tested against the clip region. draw cuts
 * a run of tiles out of the picture and places it with a translate, scale, translate transform.
 * Each row gathers neighbouring visible tiles into one run and draws it when a hidden tile or the
 * row's end breaks it.
 */
#include "toolkit/style/StillImage.h"

namespace tw
{

namespace
{
constexpr int stillTileSize = 64; // picture pixels
}

void drawStillImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area)
{
    if (! image.isValid() || area.isEmpty())
        return;

    // A 1600-pixel-wide picture drawn over an 800-wide area gives sx = 0.5.
    const auto sx = area.getWidth() / (float) image.getWidth(), sy = area.getHeight() / (float) image.getHeight();
    const auto toArea = [&] (juce::Rectangle<int> pixels)
    {
        return juce::Rectangle<float> (area.getX() + (float) pixels.getX() * sx, area.getY() + (float) pixels.getY() * sy,
                                       (float) pixels.getWidth() * sx, (float) pixels.getHeight() * sy);
    };
    const auto draw = [&] (juce::Rectangle<int> pixels)
    {
        // The order matters: first move the sub-image to its place in the picture, then scale it
        // with the whole picture, then shift it to the area's origin.
        g.drawImageTransformed (image.getClippedImage (pixels), juce::AffineTransform::translation ((float) pixels.getX(), (float) pixels.getY())
                                                                     .scaled (sx, sy)
                                                                     .translated (area.getX(), area.getY()));
    };

    // The clip's bounds in picture pixels, out to whole tiles so that tiles meet at the same seams
    // whatever is repainted.
    const auto clip = g.getClipBounds().toFloat();
    // Floor and ceil widen the clip to whole tiles. A clip from x = 100 to 200 with sx = 1 and the
    // area at 0 gives first = 1 and last = ceil(200 / 64) = 4, so columns 1 to 3. Indices outside
    // the picture are clamped in the loops.
    const auto first = juce::Point<int> ((int) std::floor ((clip.getX() - area.getX()) / sx / (float) stillTileSize),
                                         (int) std::floor ((clip.getY() - area.getY()) / sy / (float) stillTileSize));
    const auto last = juce::Point<int> ((int) std::ceil ((clip.getRight() - area.getX()) / sx / (float) stillTileSize),
                                        (int) std::ceil ((clip.getBottom() - area.getY()) / sy / (float) stillTileSize));
    // The count rounds up so that a partial tile at the edge counts. A height of 1000 gives 16
    // rows, the last only 40 pixels tall.
    const auto columns = (image.getWidth() + stillTileSize - 1) / stillTileSize;
    const auto rows = (image.getHeight() + stillTileSize - 1) / stillTileSize;

    for (int row = juce::jmax (0, first.y); row < juce::jmin (rows, last.y); ++row)
    {
        // Neighbouring tiles in the clip are drawn as one run.
        juce::Rectangle<int> run;
        for (int column = juce::jmax (0, first.x); column < juce::jmin (columns, last.x); ++column)
        {
            // The intersection trims the tiles in the last row and column to the picture.
            const auto tile = juce::Rectangle<int> (column * stillTileSize, row * stillTileSize, stillTileSize, stillTileSize)
                                  .getIntersection (image.getBounds());
            // A clip made of several rectangles can miss tiles that still lie within its bounds.
            // This test skips those tiles.
            if (g.clipRegionIntersects (toArea (tile).getSmallestIntegerContainer()))
            {
                run = run.isEmpty() ? tile : run.getUnion (tile);
                continue;
            }
            // A tile the clip misses ends the current run. The run is drawn, and the next visible
            // tile starts a new one.
            if (! run.isEmpty())
                draw (run);
            run = {};
        }
        if (! run.isEmpty())
            draw (run);
    }
}

} // namespace tw
