#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ambient
{
class BaseProcessor;

/** A text button that toggles a boolean parameter, with the parameter's help sentence. Each
    click is a change gesture the host sees. An id that names no parameter gives a button that
    toggles and writes nothing; its text is then the label. Message thread only. */
class ParamButton : public juce::TextButton
{
public:
    /** The button's text is the label, or the parameter's name when the label is empty. */
    ParamButton (BaseProcessor& processor, const juce::String& parameterId, const juce::String& label);
    ~ParamButton() override;

private:
    std::unique_ptr<juce::ButtonParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamButton)
};
} // namespace ambient
