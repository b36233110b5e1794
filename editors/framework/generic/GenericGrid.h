#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ambient
{
/** The grid of the generic editor: one cell of 104 x 122 units per control, up to six columns,
    centred in the body and starting 16 units below its top. */
namespace genericGrid
{
/** 1 column for up to one control, one per control up to 4, then 4, 5 (for 9 or 10) and 6. */
int columnsFor (int controls) noexcept;

/** Rows of the grid; 0 without controls. */
int rowsFor (int controls) noexcept;

/** The editor's design size for this many controls: 900 wide (every column count fits), 122
    units per row and 102 for the header and help bar. */
juce::Point<int> designSize (int controls) noexcept;

/** What a cell holds: a knob fills its cell; a button and a choice are centred in it. */
enum class Shape
{
    knob,
    button,
    choice
};

/** The bounds of control number index in a body at a scale, inset by 5 units in its cell. */
juce::Rectangle<int> controlBounds (juce::Rectangle<int> body, float scale, int columns, int index, Shape shape) noexcept;
} // namespace genericGrid
} // namespace ambient
