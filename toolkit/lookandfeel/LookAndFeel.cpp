/*
 * The toolkit's look and feel: its constructor sets the sans-serif typeface and writes the colour
 * scheme, then a further list of colour ids, onto itself. Each draw override then either forwards
 * to a tw::look function (text buttons, toggle switches, combo boxes, linear sliders) or to the
 * knob renderer, or falls back to LookAndFeel_V4. Fonts are built through textFont and
 * monoTextFont from the toolkit typefaces. getTypefaceForFont maps fonts that ask for the default
 * sans-serif name back onto those typefaces by style. The colours set at construction are what
 * findColour returns later, to these overrides and to JUCE's own drawing.
 */
#include "toolkit/lookandfeel/LookAndFeel.h"

#include "toolkit/knob/KnobRenderer.h"
#include "toolkit/lookandfeel/ComboBoxLook.h"
#include "toolkit/lookandfeel/LinearSliderLook.h"
#include "toolkit/lookandfeel/TextButtonLook.h"
#include "toolkit/lookandfeel/ToggleSwitchLook.h"
#include "toolkit/style/Fonts.h"
#include "toolkit/style/Palette.h"
#include "toolkit/style/Style.h"
#include "toolkit/style/TextLine.h"

namespace tw
{

namespace
{
// Plain font at the given height in the toolkit text face; labels, popup menus, combo boxes, text
// buttons and alert text are all built from it.
juce::Font textFont (float height)
{
    return fontFor (textTypeface(), height, juce::Font::plain);
}

// Monospaced counterpart of textFont, used for slider value boxes both when they are created and
// when drawLabel paints them.
juce::Font monoTextFont (float height)
{
    return fontFor (monoTypeface(), height, juce::Font::plain);
}

// Height set on every slider text box in createSliderTextBox; drawLabel reads it back through
// getLabelFont when painting the box.
constexpr float sliderTextBoxHeight = 12.5f;

/** JUCE's colour scheme, which every colour id JUCE knows starts from. */
juce::LookAndFeel_V4::ColourScheme toolkitScheme()
{
    // Nine colours in the order of JUCE's ColourScheme fields: window background, widget
    // background, menu background, outline, default text, default fill, highlighted text,
    // highlighted fill, menu text.
    return { juce::Colour (palette::background), juce::Colour (palette::panel), juce::Colour (palette::line),
             juce::Colour (0xff2e2f35),          juce::Colour (0xffefe5d8),     juce::Colour (palette::copper),
             juce::Colour (0xffefe5d8),          juce::Colour (palette::raised), juce::Colour (0xffefe5d8) };
}

/** The colour ids the toolkit sets beyond the scheme, in the order they are set. */
void setToolkitColours (juce::LookAndFeel& lf)
{
    // brightText is the same light tone used three times in the scheme; transparent hides the
    // outlines and backgrounds of slider text boxes, combo boxes and list boxes.
    const juce::uint32 brightText = 0xffefe5d8, transparent = 0x00000000;
    const juce::Colour copper (palette::copper);

    // Pairs of colour id and colour, applied in order, so if an id were listed twice its later
    // colour would win.
    const std::initializer_list<std::pair<int, juce::Colour>> colours {
        { juce::ResizableWindow::backgroundColourId, juce::Colour (palette::background) },
        { juce::DocumentWindow::textColourId, juce::Colour (brightText) },
        { juce::Label::textColourId, juce::Colour (palette::captionText) },
        { juce::Label::backgroundWhenEditingColourId, juce::Colour (palette::line) },
        { juce::Label::textWhenEditingColourId, juce::Colour (brightText) },
        { juce::Label::outlineWhenEditingColourId, copper },
        { juce::Slider::rotarySliderFillColourId, copper },
        { juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff2a2b31) },
        { juce::Slider::trackColourId, copper },
        { juce::Slider::backgroundColourId, juce::Colour (palette::well) },
        { juce::Slider::thumbColourId, juce::Colour (palette::line) },
        { juce::Slider::textBoxTextColourId, juce::Colour (palette::captionText) },
        { juce::Slider::textBoxOutlineColourId, juce::Colour (transparent) },
        { juce::Slider::textBoxBackgroundColourId, juce::Colour (transparent) },
        { juce::Slider::textBoxHighlightColourId, copper.withAlpha ((juce::uint8) 89) },
        { juce::TextButton::buttonColourId, juce::Colour (palette::line) },
        { juce::TextButton::buttonOnColourId, copper },
        { juce::TextButton::textColourOffId, juce::Colour (palette::text) },
        { juce::TextButton::textColourOnId, juce::Colour (palette::text) },
        { juce::ToggleButton::textColourId, juce::Colour (palette::captionText) },
        { juce::ToggleButton::tickColourId, copper },
        { juce::ToggleButton::tickDisabledColourId, juce::Colour (palette::dimText) },
        { juce::ComboBox::backgroundColourId, juce::Colour (transparent) },
        { juce::ComboBox::outlineColourId, juce::Colour (transparent) },
        { juce::ComboBox::textColourId, juce::Colour (palette::text) },
        { juce::ComboBox::arrowColourId, juce::Colour (palette::captionText) },
        { juce::ComboBox::buttonColourId, juce::Colour (palette::line) },
        { juce::PopupMenu::backgroundColourId, juce::Colour (palette::comboDeep) },
        { juce::PopupMenu::textColourId, juce::Colour (palette::text) },
        { juce::PopupMenu::headerTextColourId, juce::Colour (palette::mutedText) },
        { juce::PopupMenu::highlightedBackgroundColourId, copper },
        { juce::PopupMenu::highlightedTextColourId, juce::Colour (palette::text) },
        { juce::TextEditor::backgroundColourId, juce::Colour (palette::line) },
        { juce::TextEditor::textColourId, juce::Colour (brightText) },
        { juce::TextEditor::outlineColourId, juce::Colour (palette::outline) },
        { juce::TextEditor::focusedOutlineColourId, copper },
        { juce::TextEditor::highlightColourId, copper.withAlpha ((juce::uint8) 76) },
        { juce::CaretComponent::caretColourId, juce::Colour (brightText) },
        { juce::AlertWindow::backgroundColourId, juce::Colour (palette::panel) },
        { juce::AlertWindow::textColourId, juce::Colour (brightText) },
        { juce::AlertWindow::outlineColourId, juce::Colour (palette::outline) },
        { juce::TooltipWindow::backgroundColourId, juce::Colour (palette::readoutBottom) },
        { juce::TooltipWindow::textColourId, juce::Colour (palette::text) },
        { juce::TooltipWindow::outlineColourId, juce::Colour (palette::darkest) },
        { juce::ScrollBar::thumbColourId, juce::Colour (palette::dimmed).withAlpha ((juce::uint8) 153) },
        { juce::ListBox::backgroundColourId, juce::Colour (palette::panel) },
        { juce::ListBox::outlineColourId, juce::Colour (transparent) },
        { juce::TabbedButtonBar::tabTextColourId, juce::Colour (palette::mutedText) },
        { juce::TabbedButtonBar::frontTextColourId, juce::Colour (brightText) },
        { juce::TabbedComponent::outlineColourId, juce::Colour (palette::outline) },
        { juce::GroupComponent::outlineColourId, juce::Colour (palette::outline) },
        { juce::GroupComponent::textColourId, juce::Colour (palette::mutedText) },
    };

    // Each pair goes through setColour, so any component that has no colour of its own for one of
    // these ids gets the toolkit value from this look and feel.
    for (const auto& [id, colour] : colours)
        lf.setColour (id, colour);
}

// A slider's value box is a Label whose parent is the Slider, which is how drawLabel tells it
// apart from other labels; a label with no parent gives false.
bool isSliderTextBox (const juce::Label& label)
{
    return dynamic_cast<const juce::Slider*> (label.getParentComponent()) != nullptr;
}

// The label's local bounds less its border size: the box the text is fitted into.
juce::Rectangle<int> textArea (const juce::Label& label)
{
    return label.getBorderSize().subtractedFrom (label.getLocalBounds());
}

// Halves the colour's alpha when the component is disabled and leaves it unchanged otherwise.
juce::Colour dimmedWhenDisabled (const juce::Component& component, juce::Colour colour)
{
    return component.isEnabled() ? colour : colour.withMultipliedAlpha (0.5f);
}
} // namespace

LookAndFeel::LookAndFeel()
{
    // The default sans-serif face is replaced only when the toolkit text typeface is available;
    // otherwise JUCE's default remains.
    if (textTypeface() != nullptr)
        setDefaultSansSerifTypeface (textTypeface());

    // setColourScheme sets JUCE's own colour ids from the scheme, so the toolkit's colour ids are
    // written afterwards, which lets them override what the scheme set.
    setColourScheme (toolkitScheme());
    setToolkitColours (*this);
}

juce::Typeface::Ptr LookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Only fonts asking for the default sans-serif name are remapped, and any other name goes
    // straight to JUCE. For example, a bold italic font with no italic face loaded gets the medium
    // face, and if that is missing too, the plain text face.
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
    {
        // Each style falls back to the next plainer face the toolkit has.
        if (font.isItalic() && italicTypeface() != nullptr)
            return italicTypeface();
        if ((font.isItalic() || font.isBold()) && mediumTypeface() != nullptr)
            return mediumTypeface();
        if (textTypeface() != nullptr)
            return textTypeface();
    }

    // Also reached when none of the toolkit faces is loaded.
    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                        bool highlighted, bool down)
{
    look::drawTextButtonBackground (g, button, backgroundColour, highlighted, down);
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // 52% of the button height, held between 9 and 13: a 20-pixel button gives 10.4 and a 30-pixel
    // button gives 13. fontToFit then receives the text, 86% of the button width and 8.
    const auto size = juce::jlimit (9.0f, 13.0f, 0.52f * (float) buttonHeight);
    return fontToFit (textFont (size), button.getButtonText(), 0.86f * (float) button.getWidth(), 8.0f);
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    // The font is worked out again from the button's own height, so the text that is drawn matches
    // what getTextButtonFont reports.
    look::drawTextButtonText (g, button, getTextButtonFont (button, button.getHeight()), down);
}

void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool)
{
    look::drawToggleSwitch (g, button, highlighted);
}

void LookAndFeel::changeToggleButtonWidthToFitText (juce::ToggleButton& button)
{
    // Keeps the current height and takes the width that the toggle-switch look computes for the
    // button's text.
    button.setSize (look::toggleSwitchWidthForText (button), button.getHeight());
}

juce::Font LookAndFeel::getAlertWindowTitleFont()
{
    // Titles use the medium face in bold at 15; message and body text use the plain text face at
    // 12.5.
    return fontFor (mediumTypeface(), 15.0f, juce::Font::bold);
}

juce::Font LookAndFeel::getAlertWindowMessageFont()
{
    return textFont (12.5f);
}

juce::Font LookAndFeel::getAlertWindowFont()
{
    return textFont (12.5f);
}

void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // Fills the menu with its background colour, then draws a 1-pixel outline in the palette
    // outline colour around the whole menu.
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (juce::Colour (palette::outline));
    g.drawRect (0, 0, width, height, 1);
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return textFont (13.5f);
}

void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool down, int, int, int, int,
                                juce::ComboBox& box)
{
    look::drawComboBoxBody (g, width, height, down, box);
}

juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // Uses the same 9 to 13 clamp on 52% of the height as text buttons; a 24-pixel box gives
    // 12.48.
    return textFont (juce::jlimit (9.0f, 13.0f, 0.52f * (float) box.getHeight()));
}

void LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label takes the area that the combo-box look reserves for text. A zero border makes the
    // text start at that area's edge, and the text colour is fixed on the label itself, so it does
    // not depend on the box's colours.
    label.setBounds (look::comboBoxTextArea (box));
    label.setFont (getComboBoxFont (box));
    label.setColour (juce::Label::textColourId, juce::Colour (palette::text));
    label.setBorderSize (juce::BorderSize<int> (0));
}

void LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // While the label is being edited, JUCE's drawing is used unchanged.
    if (label.isBeingEdited())
    {
        juce::LookAndFeel_V4::drawLabel (g, label);
        return;
    }

    // Outside editing there are three cases. A slider's value box is drawn in the monospaced face
    // at the label font's height. A label on a dark band with no text colour of its own uses the
    // palette text colour. Any other label goes to JUCE.
    const auto area = textArea (label);

    if (isSliderTextBox (label))
    {
        // The line limit is the area height over the font height, at least 1: a 25-pixel area with
        // a 12.5 font allows 2 lines, and a 10-pixel area still allows 1.
        const auto font = monoTextFont (getLabelFont (label).getHeight());
        g.setColour (dimmedWhenDisabled (label, label.findColour (juce::Label::textColourId)));
        g.setFont (font);
        g.drawFittedText (label.getText(), area, label.getJustificationType(),
                          juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());
    }
    else if (isOnDark (&label) && ! label.isColourSpecified (juce::Label::textColourId))
    {
        // A label with an explicit text colour skips this branch and is drawn by JUCE; this branch
        // always fits the text on a single line.
        g.setColour (dimmedWhenDisabled (label, juce::Colour (palette::text)));
        g.setFont (getLabelFont (label));
        g.drawFittedText (label.getText(), area, label.getJustificationType(), 1, label.getMinimumHorizontalScale());
    }
    else
    {
        juce::LookAndFeel_V4::drawLabel (g, label);
    }
}

juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    // Keeps the label's own font height but swaps in the toolkit text face.
    return textFont (label.getFont().getHeight());
}

void LookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                    juce::Slider& slider)
{
    const juce::Rectangle<float> bounds ((float) x, (float) y, (float) width, (float) height);

    // Bar styles get the filled-bar look, two- and three-value sliders go to JUCE (the only case
    // that uses the min and max positions), and every other linear slider gets the thin track.
    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
        look::drawLinearBar (g, bounds, sliderPos, slider);
    else if (slider.isTwoValue() || slider.isThreeValue())
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    else
        look::drawLinearTrack (g, bounds, sliderPos, slider);
}

void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // The role comes from the slider's twKnobRole property, or -1 when it is absent; anything
    // outside 0 to 2 takes the fallback below.
    auto role = (int) slider.getProperties().getWithDefault ("twKnobRole", -1);
    auto bounds = juce::Rectangle<float> ((float) x, (float) y, (float) width, (float) height);

    // Fallback: a role-0 knob in the largest centred square, so 60×40 bounds give a 40×40 square;
    // if the smaller side is below 8 pixels, nothing is drawn.
    if (role < 0 || role > 2)
    {
        const auto side = (float) juce::jmin (width, height);
        if (side < 8.0f)
            return;

        role = 0;
        bounds = bounds.withSizeKeepingCentre (side, side);
    }

    // readKnobState receives the slider, its position and the start and end angles exactly as JUCE
    // passes them.
    drawKnob (g, bounds, readKnobState (slider, sliderPos, rotaryStartAngle, rotaryEndAngle), role);
}

juce::Label* LookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // JUCE builds and configures the label. This override then sets the monospaced font, clears
    // the outline and background, and adds a copper outline for editing.
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    label->setFont (monoTextFont (sliderTextBoxHeight));
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineWhenEditingColourId, juce::Colour (palette::copper));
    return label;
}

} // namespace tw
