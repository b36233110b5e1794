#pragma once

#include "editors/framework/controls/ParameterGesture.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace ambient
{
/** JUCE's attachment of a slider to its parameter, with the gesture of each drag held in a
    ParameterGesture instead of JUCE's own begin and end.

    A slider begins its drag on the press, of either button, and reports the drag's end only on
    the release. A knob that goes while the button is still held destroys this attachment before
    its slider, and the gesture ends with the attachment. The parameter tree has no undo manager
    (the processor keeps its own history), so none is passed. The parameter and the slider must
    outlive it. Message thread only. */
class KnobAttachment : public juce::SliderParameterAttachment
{
public:
    KnobAttachment (juce::RangedAudioParameter& parameter, juce::Slider& knobSlider);

private:
    // These override JUCE's own listener calls, which begin and end the gesture unguarded.
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    ParameterGesture gesture;

    JUCE_DECLARE_NON_COPYABLE (KnobAttachment)
};
} // namespace ambient
