/*
 * Checks ambient::LookAndFeel's font sizes and default colours with no editor around it. Helpers
 * build a lone button, or a slider holding a label, at a given size and read the font the look and
 * feel picks for it. Until layoutScale is set, sizes follow each component's height; once it is
 * set, button and combo box sizes follow the scale instead, while popup menus stay at 15.
 */
#include "editors/framework/base/LookAndFeel.h"

#include "toolkit/style/Fonts.h"

#include <gtest/gtest.h>

namespace
{
// Builds a sized button with the given text and returns the height of the font chosen for it.
float buttonFontSize (ambient::LookAndFeel& lookAndFeel, int width, int height, const juce::String& text)
{
    juce::TextButton button (text);
    button.setSize (width, height);
    return lookAndFeel.getTextButtonFont (button, height).getHeight();
}

// Puts the label inside a slider of the given style, because a text box's font depends on the
// slider that holds it, and returns the label's font height.
float textBoxFontSize (ambient::LookAndFeel& lookAndFeel, juce::Slider::SliderStyle style, int height)
{
    juce::Slider slider (style, juce::Slider::NoTextBox);
    juce::Label textBox;
    slider.addChildComponent (textBox);
    textBox.setSize (60, height);
    return lookAndFeel.getLabelFont (textBox).getHeight();
}

TEST (FrameworkLookAndFeel, FontsFollowTheComponentUntilTheEditorIsLaidOut)
{
    ambient::LookAndFeel lookAndFeel;

    // 30 pixels gives 0.46 of the height (13.8), but 100 pixels gives 36, not 46, so tall buttons
    // stop short of that ratio.
    EXPECT_NEAR (buttonFontSize (lookAndFeel, 200, 30, "Go"), 13.8f, 1e-4f);
    EXPECT_NEAR (buttonFontSize (lookAndFeel, 200, 100, "Go"), 36.0f, 1e-4f);
    EXPECT_NEAR (buttonFontSize (lookAndFeel, 40, 30, "Randomize everything"), 9.0f, 1e-4f) << "never below 9";

    // A text too wide for 86 % of the button shrinks until it just fits.
    const auto fitted = buttonFontSize (lookAndFeel, 50, 30, "Random");
    EXPECT_LT (fitted, 13.8f);
    EXPECT_GT (fitted, 9.0f);
    EXPECT_NEAR (tw::textWidth (tw::fontFor (tw::textTypeface(), fitted, juce::Font::plain), "Random"), 0.86f * 50.0f, 0.5f);

    juce::ComboBox box;
    box.setSize (100, 20);
    // A combo box 20 pixels high: 0.46 x 20 = 9.2.
    EXPECT_NEAR (lookAndFeel.getComboBoxFont (box).getHeight(), 9.2f, 1e-4f);

    // A rotary text box at 20 pixels gives 0.78 x 20 = 15.6, a bar's 0.5 x 20 = 10, and a 10-pixel
    // bar hits the floor of 9.
    EXPECT_NEAR (textBoxFontSize (lookAndFeel, juce::Slider::RotaryHorizontalVerticalDrag, 20), 15.6f, 1e-4f);
    EXPECT_NEAR (textBoxFontSize (lookAndFeel, juce::Slider::LinearBar, 20), 10.0f, 1e-4f);
    EXPECT_NEAR (textBoxFontSize (lookAndFeel, juce::Slider::LinearBar, 10), 9.0f, 1e-4f);

    juce::Label plain;
    plain.setFont (juce::Font (23.0f));
    plain.setSize (100, 20);
    EXPECT_FLOAT_EQ (lookAndFeel.getLabelFont (plain).getHeight(), 23.0f) << "a label outside a slider keeps its font";
    EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 15.0f);

    // With layout scale 1.5, button sizes no longer depend on height or text width: both expect
    // 17.25, and the combo box 18.
    lookAndFeel.layoutScale = 1.5f;
    EXPECT_NEAR (buttonFontSize (lookAndFeel, 40, 30, "Randomize everything"), 17.25f, 1e-4f);
    EXPECT_NEAR (buttonFontSize (lookAndFeel, 200, 80, "Go"), 17.25f, 1e-4f);
    EXPECT_NEAR (lookAndFeel.getComboBoxFont (box).getHeight(), 18.0f, 1e-4f);
    EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 15.0f);
}

TEST (FrameworkLookAndFeel, LabelsAndTogglesWithoutColoursOfTheirOwnUseTheMainTextAt85Percent)
{
    ambient::LookAndFeel lookAndFeel;
    juce::Label label;
    juce::ToggleButton toggle;
    label.setLookAndFeel (&lookAndFeel);
    toggle.setLookAndFeel (&lookAndFeel);

    // A label and a toggle with no colours of their own get the same text colour from the look and
    // feel.
    EXPECT_EQ (label.findColour (juce::Label::textColourId).getARGB(), 0xd9f3e7d8u);
    EXPECT_EQ (toggle.findColour (juce::ToggleButton::textColourId).getARGB(), 0xd9f3e7d8u);

    // Everything else is the toolkit's dark look.
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xff18191du);
    EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::buttonOnColourId).getARGB(), 0xffc9783fu);

    // A colour set on the label itself wins over the look and feel's.
    label.setColour (juce::Label::textColourId, juce::Colour (0xffd0bfa6));
    EXPECT_EQ (label.findColour (juce::Label::textColourId).getARGB(), 0xffd0bfa6u);

    // Both controls let go of the look and feel before the scope ends.
    label.setLookAndFeel (nullptr);
    toggle.setLookAndFeel (nullptr);
}
} // namespace
