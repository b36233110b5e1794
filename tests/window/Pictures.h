#pragma once

#include <juce_graphics/juce_graphics.h>

// Holding the X server's picture of a window against the plug-in's own off-screen picture, and
// keeping both in the build tree for a person to look at.
namespace window
{
struct PictureDifference
{
    int compared = 0;  // pixels compared (the ignored areas left out)
    int differing = 0; // of those, pixels where a colour channel differs by more than the tolerance
    int largest = 0;   // the largest channel difference among the compared pixels

    double differingFraction() const noexcept { return compared > 0 ? (double) differing / compared : 1.0; }
};

/** Compares two pictures of the same size pixel by pixel, red, green and blue; pictures of
    different sizes differ everywhere. */
PictureDifference compare (const juce::Image& a, const juce::Image& b, const juce::RectangleList<int>& ignored,
                           int tolerance);

/** How many different colours the picture holds, counting up to the limit. */
int distinctColours (const juce::Image& picture, int limit);

/** Writes the picture as <build>/screenshots/<name>.png; false when it cannot. */
bool keep (const juce::Image& picture, const juce::String& name);

/** Keeps the server's picture, the plug-in's own and a map of where they differ (differing pixels
    red, ignored areas dimmed) under names that start with the stem. */
void keepComparison (const juce::Image& server, const juce::Image& own, const juce::RectangleList<int>& ignored,
                     int tolerance, const juce::String& stem);
} // namespace window
