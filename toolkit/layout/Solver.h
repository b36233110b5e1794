#pragma once

#include "toolkit/layout/Description.h"
#include "toolkit/layout/Result.h"

/** Turns a layout description into the editor's design size and a rectangle for
    every section, control, view, title strip, caption and header control.

    Deterministic: the same description always gives the same result. Problems
    never stop it; they become warning texts in the result.
*/
namespace tw::layout
{

Result solve (Description description);

/** Computes and stores the natural size of the node and of everything below it. */
void measure (Node& node);

/** The node's flexible flag, or that of any descendant. */
bool isFlexible (const Node& node);

/** The width of each flexible item of a source row rowWidth units wide: what the fixed items,
    the gaps between the items and the row's end padding leave, shared equally. */
float sourceFlexibleWidth (const std::vector<SourceItem>& items, float rowWidth);

/** Places a measured node into the bounds, appending to the result. */
void place (Result& result, const Node& node, float x, float y, float w, float h);

/** Places one row of items; section is the accent index given to its cells. */
void placeGroup (Result& result, const Group& group, float x, float y, float width,
                 bool inPane, int section);

} // namespace tw::layout
