#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ambient
{
/** Adds a continuous parameter whose range puts centre at the middle of the control (linear when
    centre is not strictly inside the range), shown and read back with its unit. */
void addFloat (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const char* id,
               const char* name, float minimum, float maximum, float defaultValue,
               const char* unit, float centre);

/** A plain value with its unit: 2 decimals below 10, 1 below 100, else six significant digits;
    hertz from 1000 up as kHz. Fixed decimals round halves away from zero. */
juce::String valueToText (float value, const juce::String& unit);

/** The leading number of a value text; a trailing "kHz" (any case) reads as thousands, so that
    what valueToText shows reads back as the same value. */
float textToValue (const juce::String& text);
} // namespace ambient
