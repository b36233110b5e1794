/*
 * Builds a rotary knob from one parameter and keeps its caption area current. The constructor
 * links the slider to the parameter through a KnobAttachment. For a parameter in the processor's
 * vary list, it also hands the slider the processor's range, undo and offset calls and starts a 66
 * ms timer. Mouse, slider and timer events all come to refreshCaption, which picks the shown text
 * through textFor and textOf. Layout and painting split on metrics: without a role the label sits
 * below the dial; after setRole the label is hidden and paint draws the caption and readout,
 * scaled by unit(), the width over the role's cell width.
 */
#include "editors/framework/controls/Knob.h"

#include "editors/framework/controls/ControlText.h"
#include "framework/BaseProcessor.h"
#include "toolkit/help/HelpBar.h"
#include "toolkit/style/Fonts.h"
#include "toolkit/style/Palette.h"
#include "toolkit/style/TextLine.h"

namespace ambient
{
Knob::Knob (BaseProcessor& processor, const juce::String& parameterId, const juce::String& label)
{
    // getParameter gives null for an unknown id; the caption then falls back to the label, and no
    // attachment or double-click value is set.
    auto* parameter = processor.parameters.getParameter (parameterId);
    caption = controlText::caption (parameter, label);

    captionLabel.setText (caption, juce::dontSendNotification);
    captionLabel.setJustificationType (juce::Justification::centred);
    captionLabel.setInterceptsMouseClicks (false, false);
    captionLabel.setColour (juce::Label::textColourId, juce::Colour (tw::palette::captionText));

    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setName (caption);
    if (parameter != nullptr)
    {
        // The attachment also sets the double-click value to the parameter's default.
        attachment = std::make_unique<KnobAttachment> (*parameter, slider);
        // Set after the attachment, so this is the value that holds: the normalised default
        // converted to the parameter's own range, which is the range the slider works in.
        slider.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()));
    }
    slider.addListener (this);
    slider.addMouseListener (this, false);

    // indexOf gives -1 for a parameter outside the vary list; only a parameter in the list gets
    // range editing, the live offset and the timer.
    const auto varyIndex = processor.vary.indexOf (parameterId);
    if (varyIndex >= 0)
    {
        // These lambdas hold the processor by reference and the index by value, so the processor
        // must outlive the knob.
        slider.getRange = [&processor, varyIndex] { return processor.getVaryRange (varyIndex); };
        slider.setRange = [&processor, varyIndex] (float range) { processor.setVaryRange (varyIndex, range); };
        slider.onRangeDragStart = [&processor] { processor.pushUndoSnapshot(); };
        // The end of a range drag also broadcasts a change, so change listeners such as the preset
        // bar hear of it, and refreshes the caption, which no value event does for a range edit.
        slider.onRangeDragEnd = [this, &processor]
        {
            processor.pushUndoSnapshot();
            processor.sendChangeMessage();
            refreshCaption();
        };
        slider.getLiveOffset = [&processor, varyIndex] { return processor.getShownOffset (varyIndex); };
        // Only knobs with a vary range run the timer; it keeps the shown range and live offset
        // moving without any mouse or value event.
        startTimer (66);
    }

    const auto sentence = controlText::help (parameterId);
    // trimStart drops the leading space when the parameter has no help sentence, so an empty
    // sentence gives "(Alt+drag: random range)" alone.
    tw::setHelp (*this, caption, varyIndex >= 0 ? (sentence + " (Alt+drag: random range)").trimStart() : sentence);

    addAndMakeVisible (captionLabel);
    addAndMakeVisible (slider);
}

Knob::~Knob()
{
    // The timer and both listeners are detached here, so that no callback reaches the knob while
    // its members are being destroyed.
    stopTimer();
    slider.removeListener (this);
    slider.removeMouseListener (this);
}

// A range drag wins over everything. Next comes hovering, where Alt inspection picks the vary
// text. For example, (false, true, false) gives value, and (false, false, true) gives caption,
// because inspection counts only while hovered.
Knob::Text Knob::textFor (bool rangeDragging, bool hovered, bool inspected) noexcept
{
    if (rangeDragging)
        return Text::vary;
    if (hovered)
        return inspected ? Text::vary : Text::value;
    return Text::caption;
}

bool Knob::rangeInspected() const
{
    // Alt is read from the current modifier state, so the result can change between two mouse
    // events; the timer's refresh during a drag and the next mouse event pick it up.
    return slider.canEditRange() && slider.getRange() > 0.0f && juce::ModifierKeys::currentModifiers.isAltDown();
}

juce::String Knob::textOf (Text text)
{
    switch (text)
    {
        case Text::vary: return slider.varyText();
        case Text::value: return slider.getTextFromValue (slider.getValue());
        case Text::caption: break;
    }
    return caption;
}

void Knob::refreshCaption()
{
    // isMouseOverOrDragging stays true for the whole drag, so the value stays shown even when the
    // pointer leaves the knob mid-drag.
    const auto hovered = slider.isMouseOverOrDragging();
    captionLabel.setText (textOf (textFor (slider.varyDragging, hovered, rangeInspected())), juce::dontSendNotification);
    captionLabel.setColour (juce::Label::textColourId, juce::Colour (hovered ? tw::palette::text : tw::palette::captionText));
    // With a role the label is hidden and paint draws the text, so the knob must repaint itself;
    // without one the label repaints on setText.
    if (metrics)
        repaint();
}

void Knob::mouseEnter (const juce::MouseEvent&) { refreshCaption(); }
void Knob::mouseExit (const juce::MouseEvent&) { refreshCaption(); }
void Knob::mouseUp (const juce::MouseEvent&) { refreshCaption(); }

void Knob::sliderValueChanged (juce::Slider*) { refreshCaption(); }
void Knob::sliderDragEnded (juce::Slider*) { refreshCaption(); }

void Knob::sliderDragStarted (juce::Slider*)
{
    if (metrics)
        refreshCaption();
}

void Knob::timerCallback()
{
    // During a range drag the text changes without value events, so the caption is refreshed on
    // each tick.
    slider.updateVary();
    if (slider.varyDragging)
        refreshCaption();
}

void Knob::setRole (int role)
{
    metrics = tw::knobMetrics (role);
    // The role is stored in the slider's properties under twKnobRole, where code drawing the
    // slider can read it.
    slider.getProperties().set ("twKnobRole", role);
    slider.setWantsKeyboardFocus (true);
    slider.setMouseClickGrabsKeyboardFocus (false);
    slider.setRepaintsOnMouseActivity (true);
    slider.repaint();
    // From here paint draws the caption, so the label would only duplicate it.
    captionLabel.setVisible (false);
    // The bounds switch to the role layout at once instead of at the next size change.
    resized();
    repaint();
}

void Knob::resized()
{
    if (metrics)
        layOutWithRole (getWidth());
    else
        layOutWithLabel (getWidth(), getHeight());
}

void Knob::layOutWithRole (int width)
{
    const auto& m = *metrics;
    // For example, width 208, cellWidth 104 and diameter 60 give k 2 and a side of 120, centred at
    // x (208 - 120) / 2 = 44.
    const auto k = (float) width / m.cellWidth;
    const auto side = juce::roundToInt (k * m.diameter);
    slider.setBounds (juce::roundToInt (((float) width - k * m.diameter) / 2.0f), juce::roundToInt (k * m.dialTop), side, side);
    captionLabel.setBounds (0, juce::roundToInt (k * m.captionY), width, juce::roundToInt (k * m.captionHeight));
}

void Knob::layOutWithLabel (int width, int height)
{
    // t is a seventh of the height but never under 12, and strip clamps it to the height. Height
    // 140 gives t 20, a 17.2 px font, g 120 and a dial side of min(88, 120, width), placed at 120
    // - 4 - 88 = 28.
    const auto t = juce::jmax (12, height / 7);
    const auto strip = juce::jmin (height, t);
    captionLabel.setFont (captionFont (0.86f * (float) t, width));
    captionLabel.setBounds (0, height - strip, width, strip);

    const auto g = height - strip;
    const auto side = juce::jmin ((int) (4.4f * (float) t), g, width);
    slider.setBounds ((width - side) / 2, g - t / 5 - side, side, side);
}

juce::Font Knob::captionFont (float size, int width) const
{
    return tw::fontToFit (tw::fontFor (tw::textTypeface(), size, juce::Font::plain), caption, (float) width);
}

tw::TextLine Knob::captionLine() const
{
    // Without a role the caption is the label itself: its text, font and bounds minus its border.
    if (! metrics)
        return { captionLabel.getText(), captionLabel.getFont(), captionLabel.getBorderSize().subtractedFrom (captionLabel.getBounds()).toFloat() };

    const auto& m = *metrics;
    const auto w = (float) getWidth();
    const auto k = unit();
    // The font is 12 units high but never under 10.3 px; the box is at least 1.2 font heights,
    // centred on the caption area's middle.
    const auto fh = juce::jmax (12.0f * k, 10.3f);
    const auto height = juce::jmax (1.2f * fh, k * m.captionHeight);
    // Two units kept free at either side keep two neighbours' fitted captions apart.
    const juce::Rectangle<float> box (2.0f * k, k * (m.captionY + m.captionHeight / 2.0f) - height / 2.0f, w - 4.0f * k, height);
    return tw::fitLine (caption, tw::fontFor (tw::textTypeface(), fh, juce::Font::plain), box);
}

float Knob::unit() const
{
    // metrics must be set; only the role paths call this.
    return (float) getWidth() / metrics->cellWidth;
}

juce::Rectangle<float> Knob::readoutArea() const
{
    const auto k = unit();
    return { 0.0f, k * metrics->valueY, (float) getWidth(), k * metrics->valueTextSize };
}

bool Knob::showsReadout() const
{
    // The readout needs its bottom, (valueY + valueTextSize) units down, inside the height, with
    // half a pixel for rounding. With valueY 100, size 12 and unit 1, a height of 112 shows it and
    // 111 does not.
    return metrics && metrics->valueTextSize > 0.0f
           && (metrics->valueY + metrics->valueTextSize) * unit() - 0.5f <= (float) getHeight();
}

tw::ValueReadout Knob::readout (const juce::String& text) const
{
    return tw::valueReadout (readoutArea(), unit(), text, false);
}

void Knob::paint (juce::Graphics& g)
{
    // Without a role the label and slider paint themselves.
    if (! metrics)
        return;

    const auto& m = *metrics;
    const auto k = unit();
    const juce::Rectangle<float> captionArea (0.0f, k * m.captionY, (float) getWidth(), k * m.captionHeight);
    const auto fh = juce::jmax (12.0f * k, 10.3f);

    // A repaint of the dial alone, as a moving modulation ring asks for, leaves the texts below
    // it as they are: laying them out again is most of what the knob's own paint costs.
    const auto textsTop = captionArea.getCentreY() - juce::jmax (captionArea.getHeight(), 1.2f * fh) / 2.0f - 1.0f;
    // textsTop is the top of the box captionLine builds, one pixel higher for rounding; a clip
    // lying wholly above it is the dial alone.
    if (! g.clipRegionIntersects (getLocalBounds().withTop ((int) std::floor (textsTop))))
        return;

    if (! showsReadout())
    {
        // Without room for a readout the caption area shows the label's text, which refreshCaption
        // keeps as vary, value or caption.
        tw::drawValueText (g, captionArea, k, slider, captionLabel.getText(), false);
        return;
    }

    const auto hovered = slider.isMouseOverOrDragging();
    // With a readout the caption line always shows the name, so the readout shows vary or the
    // value and never the name a second time.
    const auto shown = textFor (slider.varyDragging, hovered, rangeInspected()) == Text::vary ? Text::vary : Text::value;

    g.setColour (juce::Colour (slider.isEnabled() ? tw::palette::captionText : tw::palette::dimText));
    tw::drawLine (g, captionLine(), juce::Justification::centred);

    tw::drawValueReadout (g, readoutArea(), k, slider, textOf (shown), false);
}
} // namespace ambient
