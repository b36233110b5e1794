#include "toolkit/knob/KnobModulation.h"

#include "toolkit/knob/KnobRenderer.h"
#include "toolkit/knob/KnobState.h"

namespace tw
{

namespace
{
const juce::Identifier shownModulation ("twModulationShown");
constexpr float smallestShownMove = 0.5f; // device pixels
}

void setKnobModulation (juce::Slider& slider, float depth, float value)
{
    auto& properties = slider.getProperties();
    const juce::var newDepth ((double) depth), newValue ((double) juce::jlimit (-1.0f, 1.0f, value));
    const auto newRing = ! properties.contains ("modDepth") || properties["modDepth"] != newDepth;
    if (! newRing && properties["modValue"] == newValue)
        return;

    properties.set ("modDepth", newDepth);
    properties.set ("modValue", newValue);

    if (newRing || ! properties.contains (shownModulation))
    {
        properties.set (shownModulation, newValue);
        slider.repaint();
        return;
    }

    // The knob is drawn into the area and at the position that the slider hands its look.
    const auto area = slider.getLookAndFeel().getSliderLayout (slider).sliderBounds.toFloat();
    const auto rotary = slider.getRotaryParameters();
    auto state = readKnobState (slider, (float) slider.valueToProportionOfLength (slider.getValue()),
                                rotary.startAngleRadians, rotary.endAngleRadians);
    const auto now = modulationDotBounds (area, state);
    state.modulation->value = (float) (double) properties[shownModulation];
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
