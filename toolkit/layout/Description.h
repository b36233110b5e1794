#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** The request half of the layout engine: a declarative description of a whole
    editor that tw::layout::solve turns into rectangles. Lengths are layout units,
    the editor's design-size pixels.
*/
namespace tw::layout
{

/** One control inside a group. */
struct Item
{
    juce::String id;            // parameter id, also the cell name
    int span = 1;               // width in width units of the group
    int kind = 0;               // 0 knob, 12 custom full cell, 1 choice (26 high), other: 24-high control
    juce::String caption;       // empty for none
    bool captionAbove = false;  // control and caption sit in the knob area instead of the cell bottom
};

/** One row of items. Built as { size, items, widthClass }. */
struct Group
{
    int size = 0;               // 0 large, 1 medium, 2 small, 3 stretching compact row, other: centred compact row
    std::vector<Item> items;
    int widthClass = 0;         // width unit per span: 0 -> 112, 2 -> 64, other -> 84
};

/** A small square cell at the right end of a pane's title strip. */
struct Badge
{
    juce::String name;
    int size = 0;
};

/** A titled sub-box of a section; the panes of a section share its width equally. */
struct Pane
{
    juce::String id;            // cell name of the title strip
    juce::String title;
    std::vector<Group> groups;
    int index = -1;             // accent index of the pane's cells; below 0: its position in the section
    std::vector<Badge> badges;
    bool flag = false;          // tab painted with the larger corner radius
};

/** A button in a section's title bar. */
struct HeaderButton
{
    juce::String name;
    juce::String label;
    bool highlighted = false;
};

/** A choice strip in a section's title bar. */
struct HeaderChoice
{
    juce::String name;
    juce::StringArray choices;
};

/** One node of the layout tree: a section, or a row or column of nodes. */
struct Node
{
    enum Kind { sectionKind = 0, rowKind = 1, columnKind = 2 };

    int kind = sectionKind;
    juce::String id;            // section id, prefix of its dice cell
    juce::String title;
    juce::String view;          // when not empty, a 48-high view cell at the top of the content
    std::vector<Group> groups;  // ignored when the section has panes
    std::vector<Pane> panes;
    std::vector<HeaderButton> headerButtons;  // laid out right to left from the last
    std::vector<Node> children;
    bool flexible = false;      // in a row, takes the row's spare width
    bool dice = true;
    float naturalWidth = 0.0f;  // written by the solver
    float naturalHeight = 0.0f; // written by the solver
    float paneWidth = 0.0f;     // written by the solver
    std::optional<HeaderChoice> headerChoice;
};

/** One element of the source-bar row. */
struct SourceItem
{
    // The source bar's controls; a kind without a name of its own is a text button.
    enum Kind { choiceKind = 1, labelKind = 4, choiceButtonsKind = 5, toggleButtonsKind = 6,
                badgeKind = 7, gapKind = 11, iconKind = 13 };

    juce::String id;
    juce::String text;
    int kind = 0;               // 7 a 16-high badge, 11 a gap without cell, other a 24-high control
    float width = 0.0f;         // 0 or less: flexible
    int naturalWidth = 0;       // counted for a flexible item when the row is measured
    juce::StringArray choices;
    int colourIndex = -1;
};

/** One column of the workspace strip. */
struct WorkItem
{
    int tag = 0;
    juce::String name;
    float width = 0.0f;         // 0 or less: flexible
    bool fill = false;          // square: as wide as the workspace is high
    int count = 0;              // above 0: also split into stacked sub-cells name + "/" + index
};

/** The whole request. */
struct Description
{
    juce::String title;         // only its width estimate matters
    std::vector<Node> bands;    // stacked vertically
    bool wideLeft = false;
    bool wideRight = false;
    int sourceWidth = 0;        // computed from sourceItems when there are any; 0 means no source row
    int workHeight = 0;         // 0 means no workspace
    std::vector<SourceItem> sourceItems;
    std::vector<WorkItem> workItems;
};

} // namespace tw::layout
