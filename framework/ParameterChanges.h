#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace ambient
{
/** The processor's ranged parameters, in its flat parameter order. */
std::vector<juce::RangedAudioParameter*> rangedParameters (const juce::AudioProcessor& processor);

/** Sets a parameter as a user's whole-sound change does: inside a change gesture, with the host
    told, also when the value does not change. */
void setInGesture (juce::RangedAudioParameter& parameter, float normalisedValue);
} // namespace ambient
