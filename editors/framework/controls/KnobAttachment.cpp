/*
 * Links a slider to a parameter as JUCE's attachment does, but holds each drag's begin and end in
 * a ParameterGesture on that parameter.
 */
#include "editors/framework/controls/KnobAttachment.h"

namespace ambient
{
KnobAttachment::KnobAttachment (juce::RangedAudioParameter& parameter, juce::Slider& knobSlider)
    : juce::SliderParameterAttachment (parameter, knobSlider), gesture ({ &parameter })
{
}

void KnobAttachment::sliderDragStarted (juce::Slider*) { gesture.begin(); }
void KnobAttachment::sliderDragEnded (juce::Slider*) { gesture.end(); }
} // namespace ambient
