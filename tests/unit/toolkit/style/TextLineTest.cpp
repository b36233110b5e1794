#include "toolkit/style/TextLine.h"

#include "tests/support/Pixels.h"
#include "toolkit/style/Fonts.h"

#include <gtest/gtest.h>

namespace
{
juce::Font archivo (float height)
{
    return tw::fontFor (tw::textTypeface(), height, juce::Font::plain);
}

float widthOf (const juce::Font& font, const juce::String& text)
{
    return tw::textWidth (font, text);
}

// A text keeps its font while it fits; else it shrinks until it just fits, by the toolkit's rule
// at most a quarter of its height and never below the legible floor, and a font already smaller
// than that floor is left alone.
TEST (TextLine, ATextTooWideShrinksToFitDownToItsFloor)
{
    const juce::String text ("Key Track");
    const auto wide = widthOf (archivo (10.3f), text);

    struct Case
    {
        const char* what;
        float height, width, expected; // expected < 0: just fits the width
    };
    const Case cases[] = {
        { "fits as it is", 10.3f, wide + 1.0f, 10.3f },
        { "no width to fit", 10.3f, 0.0f, 10.3f },
        { "a little too wide", 10.3f, 0.9f * wide, -1.0f },
        { "far too wide: the legible floor", 10.3f, 0.3f * wide, tw::smallestTextHeight },
        { "a large text gives up a quarter at most", 24.0f, 0.3f * wide, 18.0f },
        { "already below the floor", 6.3f, 0.3f * wide, 6.3f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto fitted = tw::fontToFit (archivo (c.height), text, c.width);
        EXPECT_EQ (fitted.getTypefacePtr(), tw::textTypeface());
        if (c.expected > 0.0f)
        {
            EXPECT_FLOAT_EQ (fitted.getHeight(), c.expected);
        }
        else
        {
            EXPECT_LE (widthOf (fitted, text), c.width);
            EXPECT_NEAR (widthOf (fitted, text), c.width, 0.01f);
        }
    }

    // A floor of the caller's own.
    EXPECT_FLOAT_EQ (tw::fontToFit (archivo (13.0f), text, 0.3f * wide, 8.0f).getHeight(), 8.0f);
}

// A line set to fit lies whole in its box; one too long for the floor ends in an ellipsis inside
// its box instead of running past it.
TEST (TextLine, ALineFitsItsBoxOrEndsInAnEllipsis)
{
    // The box is sized from the caption's own width, as platforms set the same font at
    // different widths (Windows about a fifth narrower).
    const auto wide = widthOf (archivo (10.3f), "High-pass");
    const juce::Rectangle<float> box (10.0f, 4.0f, std::round (0.9f * wide), 14.0f);
    ASSERT_GT (widthOf (archivo (tw::smallestTextHeight), "A very long caption indeed"), box.getWidth());
    const auto fitted = tw::fitLine ("High-pass", archivo (10.3f), box);
    EXPECT_TRUE (fitted.fits());
    EXPECT_LT (fitted.font.getHeight(), 10.3f);

    const auto tooLong = tw::fitLine ("A very long caption indeed", archivo (10.3f), box);
    EXPECT_FALSE (tooLong.fits());
    EXPECT_FLOAT_EQ (tooLong.font.getHeight(), tw::smallestTextHeight);

    const auto right = (int) box.getRight();
    const auto image = testsupport::paintImage (right + 40, 22, [&] (juce::Graphics& g)
    {
        g.setColour (juce::Colours::white);
        tw::drawLine (g, tooLong, juce::Justification::centred);
    });
    EXPECT_TRUE (testsupport::anyPainted (image, box.toNearestInt()));
    EXPECT_FALSE (testsupport::anyPainted (image, { 0, 0, 10, 22 })) << "ran out of its box on the left";
    EXPECT_FALSE (testsupport::anyPainted (image, { right + 1, 0, 39, 22 })) << "ran out of its box on the right";
}

// What is shown of a name keeps to one line: every control character becomes a space, and
// anything else, letters beyond ASCII among them, stays as it is.
TEST (TextLine, ControlCharactersAreShownAsSpaces)
{
    const struct { juce::String text, shown; } cases[] = {
        { "Line\nBreak", "Line Break" },
        { "Tab\tand\r\nboth", "Tab and  both" },
        { juce::String::fromUTF8 ("Bell\x07" "Del\x7f" "Next\xc2\x85" "Sep\xe2\x80\xa8" "End"), "Bell Del Next Sep End" },
        { juce::String::fromUTF8 ("Gl\xc3\xb6" "ckchen \xe2\x80\x93 Pad"), juce::String::fromUTF8 ("Gl\xc3\xb6" "ckchen \xe2\x80\x93 Pad") },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (tw::oneLine (c.text), c.shown) << c.text.replace ("\n", "\\n");

    // A line set from a name with a break is measured and drawn as the one line it shows.
    const auto line = tw::fitLine ("Line\nBreak", archivo (10.3f), { 0.0f, 0.0f, 200.0f, 14.0f });
    EXPECT_EQ (line.text, "Line Break");
}
} // namespace
