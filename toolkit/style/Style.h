#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw
{

/** Accent colour of an editor section; any index, negative ones included, maps
    onto the six accents in turn. */
juce::Colour accent (int index);

/** Turns an all-capital label into title case ("DRIFT RATE" -> "Drift Rate"),
    keeping well-known abbreviations such as LFO and HP in capitals. A label with
    any lower-case letter, or an empty one, comes back unchanged. */
juce::String prettyLabel (const juce::String& label);

/** Whether a component sits on a dark area: the nearest `twOnDark` property on
    it or an ancestor decides, or else an ancestor's dark top band (`twDarkTop`)
    that holds the component's bottom edge. */
bool isOnDark (const juce::Component* component);

/** Marks a component, and all inside it, as sitting on a dark area. */
void markOnDark (juce::Component& component);

/** The context's physical pixel scale factor, at least 1. */
float pixelScale (const juce::Graphics& g);

/** A line width in whole logical pixels that never falls below one physical pixel. */
float hairline (const juce::Graphics& g, float width);

} // namespace tw
