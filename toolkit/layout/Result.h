#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace juce
{
class Component;
}

/** The solved half of the layout engine: every rectangle of an editor in layout
    units, as tw::layout::solve returns it. Never changed after solving.
*/
namespace tw::layout
{

struct SectionBox
{
    juce::String id;
    juce::String title;
    float x = 0, y = 0, w = 0, h = 0;
    float naturalHeight = 0;
    juce::StringArray cells;    // the section's cells except its dice cell
    juce::String diceCell;      // empty when the section has no dice
};

/** Cell kinds the solver gives beyond the item kinds it copies. */
enum CellKind
{
    knobCell = 0,
    choiceCell = 1,
    smallCell = 3,      // dice, badge, plain header button
    areaCell = 4,       // view, source row, workspace and its columns
    paneTitleCell = 7,
    highlightCell = 9,  // header choice, highlighted header button
    customCell = 12
};

struct Cell
{
    juce::String name;
    float x = 0, y = 0, w = 0, h = 0;
    int size = 3;               // the group's size class; 3 for everything that is not a group item
    int kind = 0;
    int section = -1;           // accent index; -1 when none
};

/** A pane's title strip. */
struct PaneBox
{
    juce::String id;
    juce::String title;
    float x = 0, y = 0, w = 0, h = 0;
    int index = 0;
    bool flag = false;
};

struct Caption
{
    juce::String text;
    float x = 0, y = 0, w = 0, h = 0;
};

struct Result
{
    int width = 0;              // design size, multiples of 8
    int height = 0;
    std::vector<SectionBox> sections;   // depth-first placement order
    std::vector<Cell> cells;            // placement order
    juce::StringArray warnings;         // in the order found
    std::vector<PaneBox> panes;
    std::vector<Caption> captions;

    /** Places the component on the first cell of this name at the scale (the
        editor's width over its design width): each edge is rounded to the
        nearest pixel, ties to even, so neighbouring cells never overlap or part.
        A name without a cell gives the bounds (0, 0, 0, 0); the component stays
        where it is in the tree and is not hidden. When the name has a cell in a
        section, the component's slider (the component itself, or its first
        direct child that is a slider) gets that section's accent as its
        "arcColour". Cells are in the editor's space: a component nested inside
        a panel of the editor is placed in its parent's coordinates so that it
        lands on the same screen position. Message thread only. */
    void apply (juce::Component& component, const juce::String& cellName, float scale) const;

    /** The first cell of this name, or null. */
    const Cell* findCell (const juce::String& cellName) const;
};

/** Cell names the solver reserves. */
inline const char* const sourceCellName = "$source";
inline const char* const workCellName = "$work";
inline const char* const diceSuffix = "$dice";

} // namespace tw::layout
