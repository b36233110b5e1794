#include "toolkit/knob/KnobModulation.h"

#include "toolkit/knob/KnobRenderer.h"
#include "toolkit/knob/KnobState.h"

namespace tw
{

namespace
{
// Identifiers made once: a property looked up by its text goes through JUCE's string pool, which
// seven rings 30 times a second make a noticeable cost.
const juce::Identifier modDepthProperty ("modDepth");
const juce::Identifier modValueProperty ("modValue");
const juce::Identifier readableProperty ("twReadableModulation");
const juce::Identifier shownModulation ("twModulationShown");
constexpr float smallestShownMove = 0.5f; // device pixels
}

void setKnobModulation (juce::Slider& slider, float depth, float value)
{
    auto& properties = slider.getProperties();
    const juce::var newDepth ((double) depth), newValue ((double) juce::jlimit (-1.0f, 1.0f, value));
    const auto* oldDepth = properties.getVarPointer (modDepthProperty);
    const auto newRing = oldDepth == nullptr || *oldDepth != newDepth;
    if (! newRing && properties[modValueProperty] == newValue)
        return;

    properties.set (modDepthProperty, newDepth);
    properties.set (modValueProperty, newValue);

    const auto* shownValue = properties.getVarPointer (shownModulation);
    if (newRing || shownValue == nullptr)
    {
        properties.set (shownModulation, newValue);
        slider.repaint();
        return;
    }

    // The dot where the knob renderer draws it, in the area and at the position that the slider
    // hands its look.
    const auto area = slider.getLookAndFeel().getSliderLayout (slider).sliderBounds.toFloat();
    const auto rotary = slider.getRotaryParameters();
    KnobState state;
    state.position = (float) slider.valueToProportionOfLength (slider.getValue());
    state.startAngle = rotary.startAngleRadians;
    state.endAngle = rotary.endAngleRadians;
    state.modulation = KnobState::Modulation { depth, (float) (double) newValue, {}, (bool) properties[readableProperty] };
    const auto now = modulationDotBounds (area, state);
    state.modulation->value = (float) (double) *shownValue;
    const auto shown = modulationDotBounds (area, state);

    const auto pixels = juce::Component::getApproximateScaleFactorForComponent (&slider);
    if (now.getCentre().getDistanceFrom (shown.getCentre()) * pixels < smallestShownMove)
        return;

    // A dot painted since for another reason sits less than half a pixel from the shown one;
    // a pixel more covers its smooth edge.
    properties.set (shownModulation, newValue);
    slider.repaint (now.getUnion (shown).expanded (2.0f).getSmallestIntegerContainer());
}

} // namespace tw
