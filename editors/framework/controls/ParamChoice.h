#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ambient
{
class BaseProcessor;

/** A caption above a combo box that shows and sets a choice parameter, with the parameter's
    help sentence on the whole control. An id that names no parameter gives an empty box that
    writes nothing, captioned by the label. Message thread only. */
class ParamChoice : public juce::Component
{
public:
    /** The caption is the label, or the parameter's name when the label is empty. */
    ParamChoice (BaseProcessor& processor, const juce::String& parameterId, const juce::String& labelText);
    ~ParamChoice() override;

    /** The caption on top, 12 to 20 units high; the box, at most 1.6 captions high, centred
        below. */
    void resized() override;

    /** Pixels per unit of the editor that holds the control, so that the caption's limits grow
        with a window scaled as a whole; 1 by default. Takes effect at the next resize. */
    float scale = 1.0f;

    juce::ComboBox box;
    juce::Label label;

private:
    std::unique_ptr<juce::ComboBoxParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamChoice)
};
} // namespace ambient
