/*
 * Does the generic editor's grid arithmetic in fixed units: column and row counts from a control
 * count, the design size, and each control's bounds at a given scale.
 */
#include "editors/framework/generic/GenericGrid.h"

namespace ambient::genericGrid
{
int columnsFor (int controls) noexcept
{
    if (controls <= 1)
        return 1;
    if (controls <= 4)
        return controls;
    if (controls <= 8)
        return 4;
    // For example, 9 controls give 5 columns and 11 give 6; no count gives more than 6.
    return controls <= 10 ? 5 : 6;
}

int rowsFor (int controls) noexcept
{
    const auto columns = columnsFor (controls);
    // Ceiling division: 7 controls over 4 columns give (7 + 3) / 4 = 2 rows, and a negative count
    // is treated as 0.
    return (juce::jmax (0, controls) + columns - 1) / columns;
}

juce::Point<int> designSize (int controls) noexcept
{
    // Six columns need only 104 * 6 + 44 = 668, so the width is 900 for any count. Two rows give a
    // height of 122 * 2 + 102 = 346.
    return { juce::jmax (900, 104 * columnsFor (controls) + 44), 122 * rowsFor (controls) + 102 };
}

juce::Rectangle<int> controlBounds (juce::Rectangle<int> body, float scale, int columns, int index, Shape shape) noexcept
{
    const auto s = scale;
    const auto cellWidth = 104.0f * s;
    const auto cellHeight = 122.0f * s;
    // The block of columns is centred in the body; a block wider than the body starts left of it.
    const auto x0 = (float) body.getX() + ((float) body.getWidth() - (float) columns * cellWidth) * 0.5f;
    const auto y0 = (float) body.getY() + 16.0f * s;

    const auto pad = (int) (5.0f * s);
    const auto width = juce::jmax (0, (int) cellWidth - 2 * pad);
    const auto innerHeight = juce::jmax (0, (int) cellHeight - 2 * pad);
    const auto column = index % columns;
    const auto row = index / columns;
    const auto x = (int) (x0 + (float) column * cellWidth) + pad;
    const auto y = (int) (y0 + (float) row * cellHeight) + pad;

    if (shape == Shape::knob)
        return { x, y, width, innerHeight };

    // A button is 30 units high and a choice 54, each centred in the inset height of its cell.
    const auto height = (int) ((shape == Shape::button ? 30.0f : 54.0f) * s);
    return { x, y + (innerHeight - height) / 2, width, height };
}
} // namespace ambient::genericGrid
