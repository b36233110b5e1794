/*
 * Supplies the framework's text colour and font sizes on top of the toolkit's look. A slider's
 * text box sizes from its own height, while text buttons and combo boxes follow layoutScale once
 * the editor sets it.
 */
#include "editors/framework/base/LookAndFeel.h"

#include "toolkit/style/Fonts.h"
#include "toolkit/style/Palette.h"
#include "toolkit/style/TextLine.h"

namespace ambient
{
namespace
{
juce::Font textFont (float size)
{
    return tw::fontFor (tw::textTypeface(), size, juce::Font::plain);
}

bool isRotary (juce::Slider::SliderStyle style)
{
    // Relies on JUCE listing the four rotary styles one after another in SliderStyle.
    return style >= juce::Slider::Rotary && style <= juce::Slider::RotaryHorizontalVerticalDrag;
}
} // namespace

LookAndFeel::LookAndFeel()
{
    const auto text = juce::Colour (tw::palette::text).withAlpha ((juce::uint8) 0xd9);
    setColour (juce::Label::textColourId, text);
    setColour (juce::ToggleButton::textColourId, text);
}

juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    const auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent());
    const auto h = (float) label.getHeight();
    if (slider == nullptr || h <= 0.0f)
        return label.getFont();

    // A rotary knob's text box gets a larger share of its height than a linear slider's. Both are
    // clamped to 9 to 40 below.
    const auto factor = isRotary (slider->getSliderStyle()) ? 0.78f : 0.5f;
    return textFont (juce::jlimit (9.0f, 40.0f, h * factor));
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // A fixed 11.5 units at the editor's scale, so every button's text grows with the window
    // whatever the button's size.
    if (layoutScale)
        return textFont (11.5f * *layoutScale);

    const auto size = juce::jlimit (9.0f, 36.0f, 0.46f * (float) buttonHeight);
    // Shrinks the font to fit 86 % of the button's width, but not below 9.
    return tw::fontToFit (textFont (size), button.getButtonText(), 0.86f * (float) button.getWidth(), 9.0f);
}

juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return textFont (layoutScale ? 12.0f * *layoutScale : juce::jlimit (9.0f, 36.0f, 0.46f * (float) box.getHeight()));
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return textFont (15.0f);
}
} // namespace ambient
