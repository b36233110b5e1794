#pragma once

namespace tw
{

/** Sizes of a knob and of the layout cell that holds it, in design pixels.

    The layout solver takes its cell sizes from the same numbers, so a cell of
    size class k holds a knob of role k exactly.
*/
struct KnobMetrics
{
    float diameter;
    float cellWidth;
    float cellHeight;
    float dialTop;       // top of the dial below the cell top
    float captionY;      // caption offset from the cell top
    float captionHeight;
    float valueY;        // value text offset from the cell top
    float valueTextSize;
};

/** Metrics of a knob role: 1 medium, 2 small, any other role large. */
KnobMetrics knobMetrics (int role);

} // namespace tw
