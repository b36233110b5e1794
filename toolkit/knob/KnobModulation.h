#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw
{

/** Sets a knob's modulation ring, the slider's "modDepth" and "modValue" properties (the value
    clamped to -1..1), and repaints what moved.

    A live ring changes up to 30 times a second while its dot creeps along it by a fraction of a
    pixel, and a whole knob is costly to paint. So a new depth, or a ring that appears, repaints
    the whole slider; a new value repaints only the dot's old and new places, and only once the dot
    has moved by half a device pixel or more since it was last repainted, which the eye cannot
    tell from a move on every change. The value that was last repainted is kept in the slider's
    `twModulationShown` property. Message thread only. */
void setKnobModulation (juce::Slider& slider, float depth, float value);

} // namespace tw
