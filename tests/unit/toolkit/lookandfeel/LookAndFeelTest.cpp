/*
 * Tests the toolkit look-and-feel by calling its drawing and layout methods directly on freshly
 * sized JUCE components, then checking fonts, bounds and the pixels of images painted offscreen. A
 * fixture holds one look; `sized` sizes a component and hands it back, and `paintButton` paints a
 * text button's background and text into an image through `testsupport::paintImage`. Properties
 * such as twCompactChoice, twOnDark, twKnobRole and bipolar are set before a call because the
 * expected results change with them. Pixel checks compare alpha against thresholds or colours
 * within a small `channelDistance`, so antialiasing does not make them brittle.
 */
#include "toolkit/lookandfeel/LookAndFeel.h"
#include "toolkit/lookandfeel/TextButtonLook.h"

#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::channelDistance;
using testsupport::paintImage;

/** The look and feel under test, called directly with the components it draws. */
struct LookFixture : public ::testing::Test
{
    // The components are never given this look; every drawing and layout call goes to it by hand.
    tw::LookAndFeel lookAndFeel;

    // Returns the same reference, typed as the caller's subclass, so a component can be sized and
    // used in one expression.
    template <typename C>
    static C& sized (C& component, int w, int h)
    {
        component.setSize (w, h);
        return component;
    }

    // With textOnly the background is skipped, so only the text's ink lands in the image, which is
    // what the chevron and colour tests inspect. The background colour comes from the button's own
    // buttonColourId.
    juce::Image paintButton (juce::TextButton& button, bool textOnly = false, bool highlighted = false, bool down = false)
    {
        return paintImage (button.getWidth(), button.getHeight(), [&] (juce::Graphics& g)
        {
            if (! textOnly)
                lookAndFeel.drawButtonBackground (g, button, button.findColour (juce::TextButton::buttonColourId),
                                                  highlighted, down);
            lookAndFeel.drawButtonText (g, button, highlighted, down);
        });
    }
};

/** The colour of the most opaque pixel, where the ink is at its fullest. */
juce::Colour fullestInk (const juce::Image& image)
{
    // Starting from transparent black means a blank image yields transparent black, and the strict
    // comparison keeps the first pixel found at the highest alpha, scanning rows top to bottom.
    juce::Colour best (0x00000000);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                best = image.getPixelAt (x, y);
    return best;
}

TEST_F (LookFixture, TextButtonFontMarginsAndComboTextFollowTheirSizes)
{
    juce::TextButton button ("Go");
    sized (button, 120, 20);
    // The expected heights bound the font: height 20 gives 10.4, 40 is held to 13 and 10 is lifted
    // to 9.
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 20).getHeight(), 10.4f);
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 40).getHeight(), 13.0f) << "at most 13";
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 10).getHeight(), 9.0f) << "at least 9";

    button.setButtonText ("A rather long label");
    button.setSize (70, 20);
    // A label too long for 70 pixels shrinks the font below the unsqueezed 10.4, and at 12 pixels
    // wide it stops at 8.
    const auto squeezed = lookAndFeel.getTextButtonFont (button, 20).getHeight();
    EXPECT_LT (squeezed, 10.4f);
    button.setSize (12, 20);
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 20).getHeight(), 8.0f) << "never below 8";

    // The margin is 8 at height 24; the compact-choice flag cuts it to 2, and to 1 at height 6.
    EXPECT_EQ (tw::look::textButtonMargin (button, 24), 8);
    button.getProperties().set ("twCompactChoice", true);
    EXPECT_EQ (tw::look::textButtonMargin (button, 24), 2);
    EXPECT_EQ (tw::look::textButtonMargin (button, 6), 1);

    // At 40 x 20 the box is narrower than 2.4 heights (48), so the label is inset 4 on each side.
    // At 200 wide, 8 + 164 leaves 28 on the right, the margin of 8 plus 20 of arrow room, and
    // centred text moves the same width 10 to the right.
    const struct { int w, h; bool centred; juce::Rectangle<int> label; } boxes[] = {
        { 40, 20, false, { 4, 0, 32, 20 } },     // narrower than 2.4 heights: no arrow, no arrow room
        { 200, 20, false, { 8, 0, 164, 20 } },   // arrow room min(h + 2, 20)
        { 200, 20, true, { 18, 0, 164, 20 } },   // centred text keeps clear of the arrow on both sides
    };
    for (const auto& b : boxes)
    {
        // A fresh box for each case, so justification set in one case cannot leak into the next.
        juce::ComboBox box;
        sized (box, b.w, b.h);
        if (b.centred)
            box.setJustificationType (juce::Justification::centred);
        juce::Label label;
        lookAndFeel.positionComboBoxText (box, label);
        EXPECT_EQ (label.getBounds(), b.label) << b.w << " x " << b.h;
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), 10.4f);
    }
}

TEST_F (LookFixture, TextButtonsArePillsButSquareAtTheirConnectedEdges)
{
    // At 60 x 24, pixel (1, 1) is clear under a rounded pill end and covered where the corner is
    // square; (58, 1) does the same on the right, and the centre (30, 12) is always filled. Both
    // toggle states must give the same shape.
    const struct { const char* label; int edges; bool topLeftSquare, topRightSquare; } cases[] = {
        { "alone", 0, false, false },
        { "middle of a strip", juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight, true, true },
        { "start of a strip", juce::Button::ConnectedOnRight, false, true },
        { "end of a strip", juce::Button::ConnectedOnLeft, true, false },
    };

    for (const auto& c : cases)
        for (const auto on : { false, true })
        {
            juce::TextButton button ("Mode");
            sized (button, 60, 24);
            button.setConnectedEdges (c.edges);
            button.setToggleState (on, juce::dontSendNotification);
            const auto image = paintButton (button);

            EXPECT_EQ (image.getPixelAt (1, 1).getAlpha() > 128, c.topLeftSquare) << c.label << (on ? ", on" : ", off");
            EXPECT_EQ (image.getPixelAt (58, 1).getAlpha() > 128, c.topRightSquare) << c.label << (on ? ", on" : ", off");
            EXPECT_GT (image.getPixelAt (30, 12).getAlpha(), 200) << c.label;
        }
}

TEST_F (LookFixture, ChevronTextsDrawAChevronAndNoGlyph)
{
    const auto textPicture = [&] (const juce::String& text)
    {
        juce::TextButton button (text);
        sized (button, 40, 40);
        return paintButton (button, true);
    };

    const auto right = textPicture (">");
    // Padding around the chevron changes nothing, while an ordinary letter paints differently.
    EXPECT_TRUE (testsupport::samePixels (right, textPicture ("  >  "))) << "the text is trimmed";
    EXPECT_FALSE (testsupport::samePixels (right, textPicture ("x")));

    // The right chevron's tip lies right of the centre, its open ends left of it.
    EXPECT_GT (right.getPixelAt (23, 20).getAlpha(), 100);
    EXPECT_LT (right.getPixelAt (17, 20).getAlpha(), 20);
    const auto left = textPicture ("<");
    // The left chevron mirrors the right one: ink left of the centre, near-clear right of it.
    EXPECT_GT (left.getPixelAt (16, 20).getAlpha(), 100);
    EXPECT_LT (left.getPixelAt (22, 20).getAlpha(), 20);
}

TEST_F (LookFixture, TextColourFollowsStateAndDarkArea)
{
    // The twOnDark property is set on the parent, not the button, so these cases show the look
    // reads it there. Disabled off text keeps the off colour at half alpha; on a dark area, on
    // text goes back to the off colour.
    const struct { const char* label; bool on, enabled, onDark; juce::uint32 argb; } cases[] = {
        { "off", false, true, false, 0xfff3e7d8 },
        { "on (copper)", true, true, false, 0xff1c130c },
        { "on and disabled", true, false, false, 0xffa09689 },     // full alpha: it sits on a dark well
        { "off and disabled", false, false, false, 0x80f3e7d8 },
        { "on, on dark", true, true, true, 0xfff3e7d8 },
        { "on, on dark, disabled", true, false, true, 0x80f3e7d8 },
    };

    for (const auto& c : cases)
    {
        juce::Component parent;
        parent.getProperties().set ("twOnDark", c.onDark);
        juce::TextButton button (">"); // a chevron thick enough to have fully covered pixels
        sized (button, 80, 80);
        parent.addAndMakeVisible (button);
        // Disabling the parent disables the button too, since JUCE's isEnabled also checks the
        // parents.
        parent.setEnabled (c.enabled);
        button.setToggleState (c.on, juce::dontSendNotification);

        // The most opaque pixel is used because antialiased edge pixels blend the ink with
        // transparency; each channel may be off by 2.
        const auto ink = fullestInk (paintButton (button, true));
        EXPECT_LE (channelDistance (ink, juce::Colour (c.argb)), 2) << c.label << ": " << ink.toDisplayString (true);
    }
}

TEST_F (LookFixture, RotarySlidersWithoutARoleNeedEightPixels)
{
    const auto paintSlider = [&] (int side, const juce::var& role)
    {
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        sized (slider, side, side);
        if (! role.isVoid())
            slider.getProperties().set ("twKnobRole", role);
        return paintImage (side, side, [&] (juce::Graphics& g)
        {
            // Proportion 0.5 on an arc from 1.2π to 2.8π puts the pointer halfway round.
            lookAndFeel.drawRotarySlider (g, 0, 0, side, side, 0.5f, 1.2f * juce::MathConstants<float>::pi,
                                          2.8f * juce::MathConstants<float>::pi, slider);
        });
    };

    // Without twKnobRole nothing is drawn below 8 pixels; with any role set, even 6 pixels draws.
    EXPECT_FALSE (testsupport::anyPainted (paintSlider (6, {}), { 0, 0, 6, 6 }));
    EXPECT_TRUE (testsupport::anyPainted (paintSlider (8, {}), { 0, 0, 8, 8 }));
    EXPECT_TRUE (testsupport::anyPainted (paintSlider (6, 1), { 0, 0, 6, 6 })) << "a role draws at any size";

    // Without a role the knob keeps to a centred square.
    juce::Slider wide (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    // In 160 x 60 a centred 60-pixel square spans x 50 to 110; the checked side strips stop 5
    // pixels short of it.
    sized (wide, 160, 60);
    const auto image = paintImage (160, 60, [&] (juce::Graphics& g)
    {
        lookAndFeel.drawRotarySlider (g, 0, 0, 160, 60, 0.5f, 1.2f * juce::MathConstants<float>::pi,
                                      2.8f * juce::MathConstants<float>::pi, wide);
    });
    EXPECT_FALSE (testsupport::anyPainted (image, { 0, 0, 45, 60 }));
    EXPECT_FALSE (testsupport::anyPainted (image, { 115, 0, 45, 60 }));
}

TEST_F (LookFixture, LinearSliderFillStartsAtZeroWhenBipolar)
{
    const juce::Colour track (0xff2a2b31), fill (0xffc9783f);
    // With the value at x 150, a range of -1..1 puts 0 at x 100, so by default only x 125 is
    // filled. Bipolar false fills from the left edge, and on 0..1 the position of 0 is the left
    // edge anyway, so x 60 is filled too.
    const struct { const char* label; double minimum; juce::var bipolar; bool leftFilled, betweenFilled; } cases[] = {
        { "-1..1 fills from the middle", -1.0, {}, false, true },
        { "-1..1 with bipolar false fills from the start", -1.0, false, true, true },
        { "0..1 with bipolar true fills from the position of 0", 0.0, true, true, true },
    };

    for (const auto& c : cases)
    {
        juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        sized (slider, 200, 20);
        slider.setRange (c.minimum, 1.0, 0.0);
        if (! c.bipolar.isVoid())
            slider.getProperties().set ("bipolar", c.bipolar);

        // The value sits at 3/4 of the track.
        const auto image = paintImage (200, 20, [&] (juce::Graphics& g)
        {
            lookAndFeel.drawLinearSlider (g, 0, 0, 200, 20, 150.0f, 0.0f, 200.0f, juce::Slider::LinearHorizontal, slider);
        });

        const auto filledAt = [&] (int x) { return channelDistance (image.getPixelAt (x, 10), fill) <= 2; };
        EXPECT_EQ (filledAt (60), c.leftFilled) << c.label;
        EXPECT_EQ (filledAt (125), c.betweenFilled) << c.label;
        // Past the value, at x 180, only the bare track shows in every case.
        EXPECT_LE (channelDistance (image.getPixelAt (180, 10), track), 2) << c.label << ": beyond the value";
    }
}

TEST_F (LookFixture, ToggleSwitchMovesItsKnobAndFillsItsTrackWhenOn)
{
    const auto paintToggle = [&] (bool on)
    {
        juce::ToggleButton toggle;
        sized (toggle, 40, 22);
        toggle.setToggleState (on, juce::dontSendNotification);
        return paintImage (40, 22, [&] (juce::Graphics& g) { lookAndFeel.drawToggleButton (g, toggle, false, false); });
    };

    // Without text the 14-high, 25-wide switch is centred: its track runs from x 7.5 to 32.5.
    const auto off = paintToggle (false), on = paintToggle (true);
    // Off, x 28 shows bare track, so the knob is not on the right; on, x 11 is filled and x 28 is
    // far from the fill colour because the knob covers it.
    EXPECT_LE (channelDistance (off.getPixelAt (28, 11), juce::Colour (0xff2a2b31)), 3) << "off: bare track on the right";
    EXPECT_LE (channelDistance (on.getPixelAt (11, 11), juce::Colour (0xffc9783f)), 3) << "on: filled track on the left";
    EXPECT_GT (channelDistance (on.getPixelAt (28, 11), juce::Colour (0xffc9783f)), 40) << "on: the knob sits on the right";
}
} // namespace
