#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tw
{

/** The raised frame of a layout section or the source bar: shadow, dark body,
    sheen, hairline outline, a warm top line and the title, if any. The scale is
    the caller's drawing unit. */
void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title, float scale);

/** A panel title in capitals; a title too wide for the area shrinks, down to 9
    units. Style 1 is the emphasised colour and cuts instead of ending in an
    ellipsis. */
void drawPanelTitle (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, float scale,
                     juce::Justification justification, int style);

/** The font drawPanelTitle uses for a capitalised title in an area of this width. */
juce::Font panelTitleFont (const juce::String& upperCaseText, float areaWidth, float scale);

/** The titled tab of a pane inside a section, tinted with the section's accent;
    a highlighted tab is brighter and glints along its top edge. */
void drawSectionFrame (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, juce::Colour accent,
                       bool highlighted, const juce::String& title, const juce::Font& font, float scale);

namespace scope
{
/** The sunken background and frame behind every scope and curve view. */
void drawScopePanel (juce::Graphics& g, juce::Rectangle<float> area, float scale);
} // namespace scope

} // namespace tw
