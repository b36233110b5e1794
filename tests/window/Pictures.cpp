/*
 * Compares two pictures pixel by pixel, skipping ignored rectangles and counting pixels whose
 * colour distance exceeds a tolerance, and counts a picture's distinct colours up to a limit. It
 * also writes PNGs into the folder named by SELVINT_WINDOW_PICTURES. keepComparison uses the same
 * distance and ignore rule as compare to paint a difference map next to the two pictures.
 */
#include "tests/window/Pictures.h"

#include "tests/support/Pixels.h"
#include "tools/testhost/PluginHost.h"

#include <set>

namespace window
{
namespace
{
int colourDistance (juce::Colour a, juce::Colour b)
{
    // Alpha is forced to opaque on both colours, so only red, green and blue decide the distance.
    return testsupport::channelDistance (a.withAlpha ((juce::uint8) 255), b.withAlpha ((juce::uint8) 255));
}
} // namespace

PictureDifference compare (const juce::Image& a, const juce::Image& b, const juce::RectangleList<int>& ignored,
                           int tolerance)
{
    PictureDifference difference;
    if (a.getBounds() != b.getBounds())
    {
        // jmax keeps compared above zero even for an empty picture, so differingFraction gives
        // 1.0: a 0×0 picture against a 10×10 one counts 1 of 1 differing.
        difference.compared = difference.differing = juce::jmax (1, a.getWidth() * a.getHeight());
        difference.largest = 255;
        return difference;
    }

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            if (ignored.containsPoint (juce::Point<int> (x, y)))
                continue;
            const auto distance = colourDistance (a.getPixelAt (x, y), b.getPixelAt (x, y));
            ++difference.compared;
            // Strictly greater: with tolerance 6, a distance of exactly 6 still counts as
            // matching.
            difference.differing += distance > tolerance ? 1 : 0;
            difference.largest = juce::jmax (difference.largest, distance);
        }
    return difference;
}

int distinctColours (const juce::Image& picture, int limit)
{
    std::set<juce::uint32> colours;
    // Both loops stop once the set reaches the limit, so the result never exceeds it; a limit of
    // zero or less returns 0.
    for (int y = 0; y < picture.getHeight() && (int) colours.size() < limit; ++y)
        for (int x = 0; x < picture.getWidth() && (int) colours.size() < limit; ++x)
            colours.insert (picture.getPixelAt (x, y).withAlpha ((juce::uint8) 255).getARGB());
    return (int) colours.size();
}

bool keep (const juce::Image& picture, const juce::String& name)
{
    const juce::File folder (SELVINT_WINDOW_PICTURES);
    // A failed createDirectory is not checked here; it shows up as writePng returning false.
    folder.createDirectory();
    return testhost::writePng (folder.getChildFile (name + ".png"), picture);
}

void keepComparison (const juce::Image& server, const juce::Image& own, const juce::RectangleList<int>& ignored,
                     int tolerance, const juce::String& stem)
{
    keep (server, stem + "-server");
    keep (own, stem + "-own");
    // Pictures of different sizes get no difference map, only the two pictures.
    if (server.getBounds() != own.getBounds())
        return;

    // Starts from the plug-in's own picture, so matching pixels keep its colours, ignored ones are
    // darkened and differing ones turn red.
    auto map = own.createCopy();
    for (int y = 0; y < map.getHeight(); ++y)
        for (int x = 0; x < map.getWidth(); ++x)
        {
            const auto colour = own.getPixelAt (x, y);
            if (ignored.containsPoint (juce::Point<int> (x, y)))
                map.setPixelAt (x, y, colour.darker (2.0f));
            else if (colourDistance (colour, server.getPixelAt (x, y)) > tolerance)
                map.setPixelAt (x, y, juce::Colours::red);
        }
    keep (map, stem + "-difference");
}
} // namespace window
