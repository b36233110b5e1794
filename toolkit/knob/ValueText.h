#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw
{

/** A value text split at its last space into number and unit ("0.50 s" is
    "0.50" and "s"); a text without a space, or whose only space leads, is all
    number. With wholeNumber, a number made only of "-0123456789." is rounded to
    the nearest integer ("12.6 %" becomes "13" and "%"); "-inf dB" stays as it is. */
struct ValueTextParts
{
    juce::String number;
    juce::String unit;
};

ValueTextParts splitValueText (const juce::String& text, bool wholeNumber);

/** The text under a knob. At rest it is drawn whole and quiet; while the pointer
    is over the slider (or its preview state is hovered or pressed) the slider's
    own text for its value is shown instead, with the number in the monospace
    font and the unit beside it on the same baseline. The area is re-centred to
    at least 1.2 text heights; scale is the caller's design unit. */
void drawValueText (juce::Graphics& g, juce::Rectangle<float> area, float scale, juce::Slider& slider,
                    const juce::String& text, bool wholeNumber);

/** The boxed readout under a large knob: the number and unit in a dark pill
    whose outline and text warm up while the slider is hovered and pressed. */
void drawValueReadout (juce::Graphics& g, juce::Rectangle<float> area, float scale, juce::Slider& slider,
                       const juce::String& text, bool wholeNumber);

} // namespace tw
