#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace tw
{

/** Everything the knob renderer draws, read from a slider once per paint.

    Angles are in radians in JUCE's convention: 0 at twelve o'clock, growing
    clockwise. Positions are proportions 0..1 of the slider's travel, as
    juce::Slider::valueToProportionOfLength gives them, so a skewed range puts
    the origin and the default marker where the slider puts those values.

    The slider's settings arrive as component properties, all optional:
    "bipolar" (bool; default: the range runs from below 0 to above 0),
    "modDepth" (double, a fraction of the sweep; absent: no modulation ring),
    "modValue" (double, a fraction of the depth), "modColour" (int ARGB),
    `twReadableModulation` (bool), `twVaryRange` (double, 0..0.5 of the range),
    `twVaryLive` (double, -1..1 of the VARY range), "arcColour" (int ARGB),
    `twBypassed` (bool) and `twKnobPreviewState` (int: 1 hovered, 2 pressed,
    3 focused, so that pictures and tests can show those states without a mouse).
*/
struct KnobState
{
    struct Modulation
    {
        float depth = 0.0f;     // fraction of the sweep; negative sweeps backwards
        float value = 0.0f;     // current position, a fraction of the depth
        juce::Colour colour;
        bool readable = false;  // thicker, and never narrower than 8 degrees
    };

    float position = 0.0f;
    float startAngle = 0.0f;
    float endAngle = 0.0f;
    float origin = 0.0f;            // where the value arc starts: the value 0 of a bipolar knob
    float defaultPosition = 0.0f;   // the double-click return value
    bool enabled = true;            // the slider and all its parents
    bool pressed = false;
    bool hovered = false;
    bool focused = false;
    bool atDefault = false;
    std::optional<Modulation> modulation;
    float varyRange = 0.0f;
    float varyLive = 0.0f;
    std::optional<juce::Colour> arcColour;
    bool bypassed = false;
};

/** The slider's `twKnobPreviewState` property, 0 when absent. */
int knobPreviewState (const juce::Slider& slider);

/** Reads the slider's range, value, default, mouse and focus state and its knob
    properties. The position and angles are those JUCE hands to
    drawRotarySlider; a reversed rotary range (start after end) is allowed. */
KnobState readKnobState (juce::Slider& slider, float position, float startAngle, float endAngle);

} // namespace tw
