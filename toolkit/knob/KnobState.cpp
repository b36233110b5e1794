/*
 * Builds the KnobState that the renderer draws, once per paint. It starts from the position and
 * angles JUCE passes, then adds the slider's range, value, default, mouse and focus state and its
 * component properties. twKnobPreviewState can stand in for hover, press and focus.
 */
#include "toolkit/knob/KnobState.h"

#include <cmath>

namespace tw
{

namespace
{
constexpr juce::uint32 defaultModulationColour = 0xff8fb88d;

/** Colours travel as int ARGB properties; an int64 or a negative int both keep their low 32 bits. */
juce::Colour argbProperty (const juce::var& value)
{
    // Casting through int64 accepts either an int or an int64 var and keeps the low 32 bits as
    // ARGB.
    return juce::Colour ((juce::uint32) (juce::int64) value);
}

/** The proportion of a value clamped into the slider's range. JUCE asserts on
    values outside it, and a zero or a default outside the range means its end. */
float proportionOfClamped (juce::Slider& slider, double value)
{
    // The bounds are ordered, so an inverted range still clamps.
    const auto low = juce::jmin (slider.getMinimum(), slider.getMaximum());
    const auto high = juce::jmax (slider.getMinimum(), slider.getMaximum());
    return (float) slider.valueToProportionOfLength (juce::jlimit (low, high, value));
}
} // namespace

int knobPreviewState (const juce::Slider& slider)
{
    return (int) slider.getProperties().getWithDefault ("twKnobPreviewState", 0);
}

KnobState readKnobState (juce::Slider& slider, float position, float startAngle, float endAngle)
{
    const auto& properties = slider.getProperties();
    const auto preview = knobPreviewState (slider);
    const auto minimum = slider.getMinimum(), maximum = slider.getMaximum();

    KnobState state;
    state.position = position;
    state.startAngle = startAngle;
    state.endAngle = endAngle;

    // Without the property, a range straddling 0, such as -12..12, is treated as bipolar.
    const auto bipolar = (bool) properties.getWithDefault ("bipolar", minimum < 0.0 && maximum > 0.0);
    state.origin = bipolar ? proportionOfClamped (slider, 0.0) : 0.0f;
    state.defaultPosition = proportionOfClamped (slider, slider.getDoubleClickReturnValue());

    state.enabled = slider.isEnabled();
    // Pressed and hovered need the slider enabled; focus does not.
    state.pressed = state.enabled && (slider.isMouseButtonDown() || preview == 2);
    state.hovered = state.enabled && (state.pressed || preview == 1 || slider.isMouseOverOrDragging());
    state.focused = slider.hasKeyboardFocus (true) || preview == 3;
    // The tolerance is 0.1 % of the range plus half a step: a range of 0..100 with interval 1
    // allows 0.6.
    state.atDefault = std::abs (slider.getValue() - slider.getDoubleClickReturnValue())
                      < 0.001 * (maximum - minimum) + 0.5 * slider.getInterval();

    // Modulation exists only when modDepth is set. Otherwise its value falls back to 0, its colour
    // to the default green, and readable to false.
    if (properties.contains ("modDepth"))
        state.modulation = KnobState::Modulation {
            (float) (double) properties["modDepth"],
            (float) (double) properties.getWithDefault ("modValue", 0.0),
            argbProperty (properties.getWithDefault ("modColour", (juce::int64) defaultModulationColour)),
            (bool) properties.getWithDefault ("twReadableModulation", false)
        };

    state.varyRange = (float) (double) properties.getWithDefault ("twVaryRange", 0.0);
    state.varyLive = (float) (double) properties.getWithDefault ("twVaryLive", 0.0);

    if (properties.contains ("arcColour"))
        state.arcColour = argbProperty (properties["arcColour"]);

    state.bypassed = (bool) properties.getWithDefault ("twBypassed", false);
    return state;
}

} // namespace tw
