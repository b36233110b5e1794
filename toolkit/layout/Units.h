#pragma once

/** The unit sizes of layout groups. They follow the knob metrics, so a group of
    size class k holds knobs of role k.
*/
namespace tw::layout
{

/** Width of one span: width class 0 -> 112, 2 -> 64, any other -> 84. */
float widthUnit (int widthClass);

/** Height of a group of the size class: 104, 90, 76, any other class 40. */
float groupHeight (int size);

/** Height of a group inside a pane: as groupHeight, but small groups are 60. */
float paneGroupHeight (int size);

/** The knob area of a cell of the size class, where captioned-above controls centre. */
struct KnobArea
{
    float top;       // dial top below the cell top
    float diameter;
    float captionY;  // where a caption that would stick out above the cell goes
};

KnobArea knobArea (int size);

} // namespace tw::layout
