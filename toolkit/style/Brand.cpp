/*
 * Draws the brand mark as nine stroked wave curves and places it with the brand name as one block.
 * drawBrand measures the block as three heights plus the text width, limited to the area, and
 * positions it by the justification flags. brandWidth gives the same sum without the limit.
 */
#include "toolkit/style/Brand.h"

#include "toolkit/style/Fonts.h"
#include "toolkit/style/Palette.h"

#include <cmath>

namespace tw
{

namespace
{
const char* const brandText = "QUORVANE AUDIO";

/** The mark is this many heights wide, and the name starts after a further gap. */
constexpr float markWidth = 2.3f;
constexpr float textStart = 3.0f;

// Points are fractions of the mark's width and the area's height, plus a vertical shift of ku
// times u. u is the strand's spread, so strands fan apart most where ku is largest.
juce::Path strand (juce::Rectangle<float> area, float w, float u)
{
    const auto x = area.getX();
    const auto y = area.getY();
    const auto h = area.getHeight();
    const auto at = [&] (float fx, float fy, float ku) { return juce::Point<float> (x + fx * w, y + fy * h + ku * u); };

    juce::Path path;
    path.startNewSubPath (at (0.0f, 0.70f, 0.2f));
    path.cubicTo (at (0.10f, 0.42f, 0.8f), at (0.18f, 0.10f, 1.0f), at (0.30f, 0.14f, 0.6f));
    path.cubicTo (at (0.42f, 0.18f, -0.4f), at (0.44f, 0.86f, -1.0f), at (0.56f, 0.80f, -0.6f));
    path.cubicTo (at (0.66f, 0.76f, 0.4f), at (0.72f, 0.12f, 1.0f), at (0.84f, 0.20f, 0.6f));
    path.cubicTo (at (0.92f, 0.26f, 0.0f), at (0.96f, 0.52f, -0.4f), at (1.00f, 0.62f, -0.2f));
    return path;
}
} // namespace

void drawBrandMark (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto h = area.getHeight();
    const auto w = juce::jmin (markWidth * h, area.getWidth());
    const auto x = area.getX();

    for (int i = 0; i < 9; ++i)
    {
        // t runs from -0.5 to 0.5 in steps of 0.125. i = 4 gives t = 0 and a = 1, the middle
        // strand; i = 0 gives t = -0.5 and a = 0.3.
        const auto t = (float) i * 0.125f - 0.5f;
        const auto u = 0.34f * h * t;
        const auto a = 1.0f - 1.4f * std::abs (t);

        const auto edge = colour.withAlpha (0.15f + 0.5f * a);
        const auto bright = colour.brighter (0.6f).withAlpha (0.35f + 0.65f * a);
        // The gradient fades to the dimmer edge colour at both ends of the mark and is brightest
        // between 0.25 and 0.8 of its width.
        juce::ColourGradient fill (edge, x, 0.0f, edge, x + w, 0.0f, false);
        fill.addColour (0.25, bright);
        fill.addColour (0.8, bright);

        g.setGradientFill (fill);
        g.strokePath (strand (area, w, u),
                      juce::PathStrokeType ((0.6f + 0.6f * a) * juce::jmax (0.045f * h, 0.7f),
                                            juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

float drawBrand (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour textColour, int justificationFlags)
{
    const auto h = area.getHeight();
    const auto font = captionFont (h);
    const auto total = juce::jmin (textStart * h + textWidth (font, brandText), area.getWidth());

    auto left = area.getX();
    // When both flags are set, right takes precedence over centred.
    if ((justificationFlags & juce::Justification::right) != 0)
        left = area.getRight() - total;
    else if ((justificationFlags & juce::Justification::horizontallyCentred) != 0)
        left = area.getX() + (area.getWidth() - total) / 2.0f;

    // The mark is always given its full 2.3-height width and starts 0.1 height above the area,
    // even when total is cut short.
    drawBrandMark (g, { left, area.getY() - 0.1f * h, markWidth * h, 1.1f * h }, juce::Colour (palette::brandMark));

    const auto textRoom = total - textStart * h;
    // The name is drawn only if room is left after its three-height offset, and it is cut without
    // an ellipsis.
    if (textRoom > 0.0f)
    {
        g.setColour (textColour);
        g.setFont (font);
        g.drawText (brandText, juce::Rectangle<float> (left + textStart * h, area.getY(), textRoom, h),
                    juce::Justification::centredLeft, false);
    }

    return total;
}

float brandWidth (float height)
{
    // The same sum as drawBrand's total before it is limited to the area's width.
    return textWidth (captionFont (height), brandText) + textStart * height;
}

} // namespace tw
