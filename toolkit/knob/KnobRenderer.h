#pragma once

#include "toolkit/knob/KnobState.h"

namespace tw
{

/** Paints a knob into the area, from the outside in: focus ring, VARY range and
    its live dot, modulation ring, value arc over a recessed track with a default
    dot and end ticks, the shaded body with its cap, and the pointer.

    Everything scales with one unit, the smaller side of the area over 60 (the
    large knob's diameter), whatever the role; the role (0 large, 1 medium,
    2 small) only picks the hairline width and the value arc's default colour
    and glow. Nothing is drawn when the unit is 0.05 or less. A disabled knob is
    drawn whole at 45 % opacity. The parts that never move (face and body) come
    from pictures cached per physical pixel size. Message thread only. */
void drawKnob (juce::Graphics& g, juce::Rectangle<float> area, const KnobState& state, int role);

/** The circle of the modulation ring's dot that drawKnob draws into the area for the state;
    empty when the state has no modulation or the knob is too small to be drawn. */
juce::Rectangle<float> modulationDotBounds (juce::Rectangle<float> area, const KnobState& state);

/** The knob's face around the centre: its well, drop shadow and rim glint, the
    recessed track over the sweep and, with varyTrack, the faint VARY track
    outside it. drawKnob draws it from a cached picture (tw::KnobLayerCache). */
void drawKnobFace (juce::Graphics& g, juce::Point<float> centre, float unit, float startAngle, float endAngle,
                   bool varyTrack);

/** The knob body of radius 22.5 units around the centre: the cached body picture
    (at the context's physical resolution) with its rims, lower shading, edge
    light and cap; lit adds a faint glow to the cap. drawKnob draws it from a
    cached picture (tw::KnobLayerCache). */
void drawKnobBody (juce::Graphics& g, juce::Point<float> centre, float unit, bool lit);

/** Strokes a circular arc between two angles with butt ends. */
void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness,
                float fromAngle, float toAngle, juce::Colour colour);

/** Strokes the arc between two angles in either order, at thickness times factor;
    spans under 0.001 rad draw nothing. */
void strokeArcSpan (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness,
                    float fromAngle, float toAngle, juce::Colour colour, float factor);

} // namespace tw
