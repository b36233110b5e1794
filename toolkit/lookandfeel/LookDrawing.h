#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Small drawing steps that the look and feel's controls share. */
namespace tw::look
{

/** 1 for an enabled component, 0.45 for a disabled one (itself or a parent):
    the opacity a disabled control is drawn at. */
float enableFactor (const juce::Component& component);

/** Fills the shape with a vertical gradient from top (at topY) to bottom (at bottomY). */
void fillVertically (juce::Graphics& g, const juce::Path& shape, juce::Colour top, float topY,
                     juce::Colour bottom, float bottomY);

/** A rounded rectangle whose corners are rounded only where asked. */
juce::Path roundedBox (juce::Rectangle<float> area, float corner, bool topLeft = true, bool topRight = true,
                       bool bottomLeft = true, bool bottomRight = true);

} // namespace tw::look
