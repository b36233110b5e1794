/*
 * Checks the grid arithmetic behind the generic editor on its own: column and row counts and the
 * design size from a control count, the resize limits for a design size, and each control's
 * rectangle from the body area, the scale, the column count, its index and its shape.
 */
#include "editors/framework/base/EditorScaling.h"
#include "editors/framework/generic/GenericGrid.h"

#include <gtest/gtest.h>

namespace
{
namespace grid = ambient::genericGrid;

TEST (GenericGrid, ColumnsRowsAndDesignSizeFollowTheControlCount)
{
    // In these cases up to 4 controls take one column each, 5 to 8 take 4, 9 and 10 take 5, and 11
    // or more take 6; rows are the count over columns rounded up, and none at all still gives one
    // column.
    const struct { int controls, columns, rows, width, height; } cases[] = {
        { 0, 1, 0, 900, 102 },
        { 1, 1, 1, 900, 224 },
        { 3, 3, 1, 900, 224 },
        { 4, 4, 1, 900, 224 },
        { 5, 4, 2, 900, 346 },
        { 8, 4, 2, 900, 346 },
        { 9, 5, 2, 900, 346 },
        { 10, 5, 2, 900, 346 },
        { 11, 6, 2, 900, 346 },
        { 52, 6, 9, 900, 1200 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (grid::columnsFor (c.controls), c.columns) << c.controls;
        EXPECT_EQ (grid::rowsFor (c.controls), c.rows) << c.controls;
        EXPECT_EQ (grid::designSize (c.controls), juce::Point<int> (c.width, c.height)) << c.controls;
    }

    // 346 × 0.6 = 207.6 rounds toward zero to 207, and the maximum is 2.5 times the size: 2250 ×
    // 865.
    const auto limits = ambient::scaling::resizeLimits (900, 346, ambient::scaling::Rounding::towardZero);
    EXPECT_EQ (juce::Rectangle<int> (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight),
               juce::Rectangle<int> (540, 207, 2250, 865));
}

TEST (GenericGrid, ControlsSitInsetInCentredCellsAndSmallOnesAreCentredInTheirCell)
{
    // A body starting at 36 puts the grid 16 below it at 52, so with the 5-unit inset the first
    // control's top is 57 and its left 138 + 5 = 143.
    const juce::Rectangle<int> body (0, 36, 900, 500);
    EXPECT_EQ (grid::controlBounds (body, 1.0f, 6, 0, grid::Shape::knob), juce::Rectangle<int> (143, 57, 94, 112));
    EXPECT_EQ (grid::controlBounds (body, 1.0f, 6, 1, grid::Shape::button), juce::Rectangle<int> (247, 57 + 41, 94, 30));
    EXPECT_EQ (grid::controlBounds (body, 1.0f, 6, 2, grid::Shape::choice), juce::Rectangle<int> (351, 57 + 29, 94, 54));
    // Index 7 with 6 columns is row 1, column 1: x is 138 + 104 + 5 = 247, y is 57 + 122 = 179.
    EXPECT_EQ (grid::controlBounds (body, 1.0f, 6, 7, grid::Shape::knob), juce::Rectangle<int> (247, 179, 94, 112));

    // At 2x every length doubles, the 5-unit inset included.
    EXPECT_EQ (grid::controlBounds ({ 0, 72, 1800, 1000 }, 2.0f, 6, 0, grid::Shape::knob), juce::Rectangle<int> (286, 114, 188, 224));
}
} // namespace
