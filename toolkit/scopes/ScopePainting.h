#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

/** The drawing shared by the scopes, the sample box and the instrument's own views. The panel
    under a scope is tw::scope::drawScopePanel (toolkit/style/Panel.h). u is the caller's
    drawing unit throughout. */
namespace tw::scope
{

/** A value that a scope draws, limited to its range. NaN, which no path may hold (JUCE asserts
    on it), is drawn as the range's floor. */
inline float withinRange (float floor, float ceiling, float value) noexcept
{
    return std::isnan (value) ? floor : juce::jlimit (floor, ceiling, value);
}

/** A glowing line: the path stroked wide and faint, then thin and brighter, with curved
    joints and rounded ends. */
void drawTrace (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float u);

/** A vertical marker line with a glow, from top to bottom at x; alpha is clamped to 0..1.
    Leaves the context's colour at the line's colour (the colour brightened, at the alpha),
    which the region's handles are drawn in. */
void drawRegion (juce::Graphics& g, float x, float top, float bottom, juce::Colour colour, float u, float alpha);

/** The prompt of an empty box over the area: a faint grid, a small wave icon and the text,
    centred as a group on dark backings; a text too long for the area ends in an ellipsis. */
void drawStatus (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, float u);

} // namespace tw::scope
