/*
 * Lists the processor's ranged parameters and sets one inside a begin and end gesture, so that the
 * host records each whole-sound change as a user's edit.
 */
#include "framework/ParameterChanges.h"

namespace ambient
{
std::vector<juce::RangedAudioParameter*> rangedParameters (const juce::AudioProcessor& processor)
{
    std::vector<juce::RangedAudioParameter*> ranged;
    for (auto* parameter : processor.getParameters())
        if (auto* candidate = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            ranged.push_back (candidate);
    return ranged;
}

void setInGesture (juce::RangedAudioParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}
} // namespace ambient
