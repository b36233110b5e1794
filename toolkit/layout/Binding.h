#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Ties components to parameters and layout cells through named component
    properties, which the section dice read back to find a section's parameters.
    The properties are set directly, without notifications or repaints. A
    component carries either one parameter id or a list of them, never both.
*/
namespace tw::layout
{

/** Property names: the one parameter a component shows; the parameters a
    multi-parameter component shows (an array of strings); the cell it occupies.
    Without a cell, readers take the component's first parameter id as its cell. */
inline constexpr const char* parameterIDProperty = "twParameterID";
inline constexpr const char* parameterIDsProperty = "twParameterIDs";
inline constexpr const char* layoutCellProperty = "twLayoutCell";

/** Binds a component (a knob, a choice) to one parameter; an empty cell name
    makes the parameter id its cell. */
void bind (juce::Component& component, const juce::String& parameterID, const juce::String& cellName);

/** Binds a component (a layer box) to several parameters, in order; the cell
    name is stored as given, even when empty. */
void bindMany (juce::Component& component, const juce::StringArray& parameterIDs, const juce::String& cellName);

/** The parameter ids a component is bound to, in order: its one id, then its
    list; empty for an unbound component. */
juce::StringArray boundParameters (const juce::Component& component);

/** The cell a bound component occupies: its cell property, or else its first
    parameter id; empty for an unbound component. */
juce::String boundCell (const juce::Component& component);

} // namespace tw::layout
