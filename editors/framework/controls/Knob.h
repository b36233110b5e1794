#pragma once

#include "editors/framework/controls/KnobAttachment.h"
#include "toolkit/knob/KnobMetrics.h"
#include "toolkit/knob/ValueText.h"
#include "toolkit/knob/VarySlider.h"
#include "toolkit/style/TextLine.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace ambient
{
class BaseProcessor;

/** A rotary knob that shows and sets one parameter, with its caption and value text.

    For a parameter that takes a VARY range the knob also edits that range with Alt+drag (an
    Alt+double-click clears it): the sound before the edit and the sound after it become history
    entries, so every range edit is one undoable step, and the preset and random bars hear of it.
    Such a knob refreshes its range and live offset every 66 ms.

    Each drag of the value is one change gesture the host sees, from the press to the release; a
    knob that goes while the button is still held ends it as it goes.

    Without a role (the generic editor) a plain caption label sits below the dial and shows the
    value while the pointer is on it. With a role (large, medium or small) the knob takes the
    toolkit's metrics for it and paints its caption and value readout itself. Either way a name
    too long for the knob's width is set smaller, by the toolkit's rule for fitting a text, and
    so is a value too wide for its readout.

    An id that names no parameter gives a knob that turns and writes nothing; its caption is then
    the label, which the caller must give. Message thread only. */
class Knob : public juce::Component,
             private juce::Slider::Listener,
             private juce::Timer
{
public:
    /** The caption is the label, or the parameter's name when the label is empty. */
    Knob (BaseProcessor& processor, const juce::String& parameterId, const juce::String& label);
    ~Knob() override;

    /** Gives the knob a role's metrics for good (1 medium, 2 small, anything else large): the
        label goes and the knob paints its texts itself. */
    void setRole (int role);

    /** Brings the caption's text and colour up to date: the vary text while a range is dragged,
        or inspected with Alt; the value while the pointer is on the knob; else the caption. */
    void refreshCaption();

    /** What a knob shows in its caption area. */
    enum class Text
    {
        caption,
        value,
        vary
    };

    /** The caption as the knob shows it, in the knob's coordinates: with a role, painted centred
        below the dial, two units in from either side; without one, the label's text in its
        font and text area. */
    tw::TextLine captionLine() const;

    /** Whether the knob has a role and room below its caption for its value readout; without
        that room its caption area shows what the readout would. */
    bool showsReadout() const;

    /** The value readout as the knob paints it with this text, in the knob's coordinates; only
        for a knob that shows one. */
    tw::ValueReadout readout (const juce::String& text) const;

    /** The caption area's text: vary while a range drag is under way; while the knob is hovered
        or dragged, vary when a range above 0 is shown with Alt held, else the value; else the
        caption. */
    static Text textFor (bool rangeDragging, bool hovered, bool rangeInspected) noexcept;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    tw::VarySlider slider;
    juce::Label captionLabel;
    std::optional<tw::KnobMetrics> metrics;
    juce::String caption;

private:
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void timerCallback() override;

    /** Whether a range above 0 is being looked at: editable, set and Alt held. */
    bool rangeInspected() const;
    juce::String textOf (Text text);
    /** The knob's design unit: its width over its role's cell width. */
    float unit() const;
    /** The area its readout is centred in. */
    juce::Rectangle<float> readoutArea() const;
    void layOutWithRole (int width);
    void layOutWithLabel (int width, int height);
    /** The label's font: this size, made smaller to fit the width when the caption needs it. */
    juce::Font captionFont (float size, int width) const;

    std::unique_ptr<KnobAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
} // namespace ambient
