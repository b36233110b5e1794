#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace halvane
{
/** The instrument's 52 host parameters, in the order the host lists them. */
juce::AudioProcessorValueTreeState::ParameterLayout makeLayout();

/** The length in beats of the tempo division each choice of "drift_sync" and "fdrift_sync" after
    "Free" stands for, in the choices' order: what the block renderer turns into a rate. */
std::vector<double> syncDivisionBeats();

/** Adds a decibel parameter (skew 1.6) that shows "-inf dB" at its minimum and reads "inf" back as it. */
void addDb (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const char* id, const juce::String& name,
            float minimum, float maximum, float defaultValue);

/** Adds an integer parameter shown as "+1 oct" style texts (a "+" only when the range goes negative). */
void addInt (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const char* id, const juce::String& name,
             int minimum, int maximum, int defaultValue, const juce::String& suffix);
} // namespace halvane
