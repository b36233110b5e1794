#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ambient
{
/** The texts every parameter control shows: the caption and the help sentence. */
namespace controlText
{
/** The given label, or else the parameter's name of at most 32 characters; empty when both are
    missing. */
juce::String caption (const juce::RangedAudioParameter* parameter, const juce::String& label);

/** The instrument's help sentence for a parameter id (empty when it has none). */
juce::String help (const juce::String& parameterId);
} // namespace controlText
} // namespace ambient
