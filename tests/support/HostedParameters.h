#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A VST 3 host numbers the instrument's parameters and knows them by name; tests name them by the
// instrument's own ids.
namespace testsupport
{
/** The hosted instance's parameter that is the instrument's parameter of this id, or null. */
juce::AudioProcessorParameter* hostedParameter (juce::AudioProcessor& hosted, const juce::String& id);
} // namespace testsupport
