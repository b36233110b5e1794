#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
/** Sets the keyboard modifiers the system reports for the object's lifetime, as a real Alt or
    Shift key would; mouseAt makes mouse events that carry them. */
class HeldKeys
{
public:
    explicit HeldKeys (int flags) : previous (juce::ModifierKeys::currentModifiers) { set (flags); }
    ~HeldKeys() { juce::ModifierKeys::currentModifiers = previous; }

    static void set (int flags) { juce::ModifierKeys::currentModifiers = juce::ModifierKeys (flags); }

private:
    juce::ModifierKeys previous;

    JUCE_DECLARE_NON_COPYABLE (HeldKeys)
};

/** A mouse event on a component at a position, pressed at downAt, with the keys held now and a
    button (the left one unless told). */
inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position, juce::Point<float> downAt,
                                 int clicks = 1, bool dragged = false, int button = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position,
             juce::ModifierKeys::currentModifiers.withFlags (button),
             0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, downAt, now, clicks, dragged };
}
} // namespace testsupport
