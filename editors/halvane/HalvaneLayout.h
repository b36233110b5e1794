#pragma once

#include "toolkit/layout/Description.h"
#include "toolkit/layout/Result.h"

#include <utility>
#include <vector>

namespace halvane
{

/** What the instrument editor asks of the layout engine: its sections, panes,
    views, source-bar row and workspace, and the knob and source-bar tables its
    constructor builds controls from. The cell names are the names by which the
    editor places its components.
*/
struct HalvaneLayout
{
    /** The instrument editor's solved layout. */
    static tw::layout::Result describeLayout();

    /** One (parameter id, caption) pair per knob, in the order the knobs are made. */
    static std::vector<std::pair<juce::String, juce::String>> knobCaptions();

    /** The knob role of a parameter: the size class of the group that holds it. */
    static int knobRole (const juce::String& parameterID);

    /** The source-bar row: badge, stepping buttons and name per layer, then the scan button. */
    static std::vector<tw::layout::SourceItem> sourceItems();

    /** The workspace cell of a layer's box: 0 -> "box-t1", 1 -> "box-t2", any other -> "box-tx". */
    static juce::String boxCell (int layer);
};

} // namespace halvane
