/*
 * Tests how IconButton paints, by calling paintButton on images of a chosen size. The tests cover
 * the icon colour for each state and for the twOnDark property, the placement of each kind inside
 * a centred square, and blank output for kinds outside the range. They also check the optional
 * twIconPill disc, the press offset and the stroke thickness. centreOfInk and the per-test lambdas
 * reduce pixels to alpha sums, and colours are compared within a small channel distance.
 */
#include "toolkit/buttons/IconButton.h"

#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::paintImage;

juce::Image paint (tw::IconButton& button, int w, int h, bool highlighted = false, bool down = false)
{
    button.setSize (w, h);
    // The highlighted and down flags go straight to paintButton, so no mouse events are needed.
    return paintImage (w, h, [&] (juce::Graphics& g) { button.paintButton (g, highlighted, down); });
}

/** Alpha-weighted mean row of the painted pixels. */
double centreOfInk (const juce::Image& image)
{
    // Each pixel's alpha weights its row centre, y + 0.5. An image with no ink returns -1.
    double weight = 0, sum = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto a = image.getPixelAt (x, y).getAlpha();
            weight += a;
            sum += a * (y + 0.5);
        }
    return weight > 0 ? sum / weight : -1.0;
}

TEST (IconButton, IconColourFollowsStateAndDarkArea)
{
    const struct { const char* label; bool onDark, enabled, toggled, highlighted; juce::uint32 argb; } cases[] = {
        { "idle", false, true, false, false, 0xffd0bfa6 },
        { "highlighted", false, true, false, true, 0xfff3e7d8 },
        { "toggled on", false, true, true, false, 0xfff3e7d8 },
        { "disabled", false, false, false, true, 0x806d665e },
        { "on dark", true, true, false, false, 0xfff3e7d8 },
        { "on dark, highlighted", true, true, false, true, 0xffffffff },
        { "on dark, toggled on", true, true, true, false, 0xffffffff },
        { "on dark, disabled", true, false, true, false, 0x66a29684 },
    };

    for (const auto& c : cases)
    {
        juce::Component parent;
        tw::IconButton button ("plus", tw::IconButton::plus);
        parent.addAndMakeVisible (button);
        // twOnDark is set on the parent; the button takes it up from there.
        parent.getProperties().set ("twOnDark", c.onDark);
        // Disabling the parent disables the child button too.
        parent.setEnabled (c.enabled);
        button.setToggleState (c.toggled, juce::dontSendNotification);

        // The plus's bar runs along row 20 of a 40-pixel button, 3 pixels thick.
        const auto pixel = paint (button, 40, 40, c.highlighted).getPixelAt (14, 19);
        EXPECT_LE (testsupport::channelDistance (pixel, juce::Colour (c.argb)), 2)
            << c.label << ": " << pixel.toDisplayString (true);
    }
}

TEST (IconButton, EveryKindDrawsInsideItsCentredSquareAndOthersDrawNothing)
{
    // The 24 by 40 button centres a 24 by 24 square at rows 8 to 32, so the 8-row bands above and
    // below must stay empty.
    for (int kind = tw::IconButton::undo; kind <= tw::IconButton::close; ++kind)
    {
        tw::IconButton button ("icon", kind);
        const auto image = paint (button, 24, 40);
        EXPECT_TRUE (testsupport::anyPainted (image, { 0, 8, 24, 24 })) << kind;
        EXPECT_FALSE (testsupport::anyPainted (image, { 0, 0, 24, 8 })) << kind;
        EXPECT_FALSE (testsupport::anyPainted (image, { 0, 32, 24, 8 })) << kind;
    }

    // These kind numbers fall outside undo to close and draw no icon.
    for (const auto kind : { -1, 13, 99 })
    {
        tw::IconButton button ("none", kind);
        EXPECT_FALSE (testsupport::anyPainted (paint (button, 40, 40), { 0, 0, 40, 40 })) << kind;

        button.getProperties().set ("twIconPill", true);
        const auto pill = paint (button, 40, 40);
        EXPECT_TRUE (testsupport::anyPainted (pill, { 0, 0, 40, 40 })) << "the pill is still drawn";
        // The centre and a point 6 pixels above it differ by at most 6 per channel, so the pill is
        // bare there.
        EXPECT_LE (testsupport::channelDistance (pill.getPixelAt (20, 20), pill.getPixelAt (20, 14)), 6)
            << "but no icon on it";
    }
}

TEST (IconButton, KindsLookDifferentAndMirrorWhereTheyShould)
{
    std::vector<juce::Image> images;
    for (int kind = tw::IconButton::undo; kind <= tw::IconButton::close; ++kind)
    {
        tw::IconButton button ("icon", kind);
        images.push_back (paint (button, 32, 32));
    }

    // Each pair of kinds must differ in at least one pixel.
    for (size_t i = 0; i < images.size(); ++i)
        for (size_t j = i + 1; j < images.size(); ++j)
            EXPECT_FALSE (testsupport::samePixels (images[i], images[j])) << i << " and " << j;

    // Undo's arrowhead sits at the left, redo's at the right.
    const auto inkIn = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        int ink = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                ink += image.getPixelAt (x, y).getAlpha();
        return ink;
    };
    // Only the lower halves, rows 16 to 32, are compared, where the arrowheads are.
    const juce::Rectangle<int> left (0, 0, 16, 32), right (16, 0, 16, 32);
    EXPECT_GT (inkIn (images[tw::IconButton::undo], left.withTrimmedTop (16)), inkIn (images[tw::IconButton::undo], right.withTrimmedTop (16)));
    EXPECT_GT (inkIn (images[tw::IconButton::redo], right.withTrimmedTop (16)), inkIn (images[tw::IconButton::redo], left.withTrimmedTop (16)));
    // Each chevron's apex lies half a reach off the centre, on the side it points to.
    const auto alphaAt = [&] (int kind, int x, int y) { return images[(size_t) kind].getPixelAt (x, y).getAlpha(); };
    // On a 32-pixel button the centre is 16: each apex lies 3 pixels off it on the pointing side,
    // and the check point 2 pixels to the other side must be almost clear.
    const struct { int kind; juce::Point<int> apex, opposite; } chevrons[] = {
        { tw::IconButton::chevronUp, { 16, 13 }, { 16, 18 } },
        { tw::IconButton::chevronDown, { 16, 18 }, { 16, 13 } },
        { tw::IconButton::chevronLeft, { 13, 16 }, { 18, 16 } },
        { tw::IconButton::chevronRight, { 18, 16 }, { 13, 16 } },
    };
    for (const auto& c : chevrons)
    {
        EXPECT_GT (alphaAt (c.kind, c.apex.x, c.apex.y), 100) << c.kind;
        EXPECT_LT (alphaAt (c.kind, c.opposite.x, c.opposite.y), 20) << c.kind;
    }
}

TEST (IconButton, PillOnlyOffDarkAreasAndAboveTwentyPixels)
{
    // A pill appears only when twIconPill is set, twOnDark is not, and the side is above 20, so 21
    // pixels draws one and 16 does not.
    const struct { const char* label; int side; bool pill, onDark, drawn; } cases[] = {
        { "pill", 40, true, false, true },
        { "no property", 40, false, false, false },
        { "on dark", 40, true, true, false },
        { "16 pixels", 16, true, false, false },
        { "21 pixels", 21, true, false, true },
    };

    for (const auto& c : cases)
    {
        tw::IconButton button ("plus", tw::IconButton::plus);
        button.getProperties().set ("twIconPill", c.pill);
        button.getProperties().set ("twOnDark", c.onDark);
        // Just inside the disc's top edge, well away from the icon.
        const auto image = paint (button, c.side, c.side);
        // Row 3 at mid-width is inside the disc's top edge and away from the plus.
        EXPECT_EQ (image.getPixelAt (c.side / 2, 3).getAlpha() > 0, c.drawn) << c.label;
    }
}

TEST (IconButton, PressingMovesTheIconNotThePill)
{
    tw::IconButton plain ("plus", tw::IconButton::plus);
    // Pressing moves the plain icon's ink centre down by about half a pixel.
    EXPECT_NEAR (centreOfInk (paint (plain, 40, 40, false, true)) - centreOfInk (paint (plain, 40, 40)), 0.5, 0.05);

    tw::IconButton pill ("plus", tw::IconButton::plus);
    pill.getProperties().set ("twIconPill", true);
    const auto up = paint (pill, 40, 40), down = paint (pill, 40, 40, false, true);
    for (int y = 0; y < 6; ++y)
        EXPECT_EQ (up.getPixelAt (20, y).getAlpha(), down.getPixelAt (20, y).getAlpha()) << "pill edge, row " << y;
    EXPECT_FALSE (testsupport::samePixels (up, down));
}

TEST (IconButton, StrokeScalesWithTheSideButNotBelowAMinimum)
{
    // A plus's horizontal bar is as thick as the stroke: 0.075 of the side, at least 1.2.
    const auto barAlpha = [] (int side)
    {
        tw::IconButton button ("plus", tw::IconButton::plus);
        const auto image = paint (button, side, side);
        double ink = 0;
        for (int y = 0; y < side; ++y)
            ink += image.getPixelAt (side / 2 - side / 6, y).getAlpha() / 255.0;
        return ink;
    };

    EXPECT_NEAR (barAlpha (80), 6.0, 0.2);
    EXPECT_NEAR (barAlpha (16), 1.2, 0.2);
}
} // namespace
