#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Mouse events made by hand, for calling a component's mouse handlers directly without a display.
namespace testsupport
{
/** A left-button event on the component at a point in its own coordinates. */
inline juce::MouseEvent mouseAt (juce::Component& component, float x, float y = 10.0f)
{
    const juce::Point<float> at (x, y);
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
             &component, &component, now, at, now, 1, false };
}
} // namespace testsupport
