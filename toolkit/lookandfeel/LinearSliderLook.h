#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Linear sliders of the toolkit's look and feel: bars filled up to the value,
    and thin tracks with a small raised thumb whose fill starts at the value 0
    when the slider is bipolar. The two- and three-value styles are JUCE's. */
namespace tw::look
{

void drawLinearBar (juce::Graphics& g, juce::Rectangle<float> bounds, float sliderPos, juce::Slider& slider);

void drawLinearTrack (juce::Graphics& g, juce::Rectangle<float> bounds, float sliderPos, juce::Slider& slider);

/** Whether the slider fills from the value 0: its "bipolar" property, by
    default whether its range runs from below 0 to above 0. */
bool isBipolar (const juce::Slider& slider);

} // namespace tw::look
