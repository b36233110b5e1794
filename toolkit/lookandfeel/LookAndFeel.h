#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw
{

/** The toolkit's dark look and feel, which every editor is drawn with.

    It sets JUCE's colour scheme and colour ids to the toolkit palette once, at
    construction, and draws sliders, labels, text buttons, toggle switches,
    combo boxes and the popup-menu frame itself; alert windows, tooltips and
    scroll bars keep JUCE's drawing in the palette's colours. Rotary sliders are
    knobs, painted by the knob renderer.

    It keeps no state of its own: what it draws comes from the component, its
    properties and the palette. Properties read (all optional):
    - `twKnobRole` (int) on a slider: knob role 0, 1 or 2 drawn into the whole
      bounds; without one a role-0 knob fills a centred square, or nothing below
      8 pixels.
    - "bipolar" (bool) on a slider: the fill starts at the value 0; by default a
      range from below 0 to above 0 is bipolar.
    - "lit" (bool) on a button: drawn with a warm tint even when off.
    - `twCompactChoice` (bool) on a text button: slim margins and no squeezing.
    - `twOnDark`, `twDarkTop` through tw::isOnDark: the flat looks of controls
      on a dark band.
    The `twBoxed` marker that some combo boxes carry has no look of its own.

    Subclasses change fonts only (the framework's look and feel does). Message
    thread only. */
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;
    void changeToggleButtonWidthToFitText (juce::ToggleButton& button) override;

    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics& g, int width, int height, bool down, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    void drawLabel (juce::Graphics& g, juce::Label& label) override;
    juce::Font getLabelFont (juce::Label& label) override;

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                           juce::Slider& slider) override;
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
    juce::Label* createSliderTextBox (juce::Slider& slider) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};

} // namespace tw
