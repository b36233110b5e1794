#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ambient
{
/** The scaling model of the framework's editors: an editor is designed in units at a design
    size, and the window shows it scaled as a whole by its width. */
namespace scaling
{
/** The header band's height in units. */
constexpr int headerUnits = 36;
/** The help bar's height in units. */
constexpr int helpBarUnits = 26;

/** Pixels per unit: the width over the design width, or 1 when the design width is below 1. */
float scaleFor (int width, int designWidth) noexcept;

/** What lies between the header band and the help bar of an editor of this size and scale. */
juce::Rectangle<int> bodyBounds (int width, int height, float scale) noexcept;

/** How the resize limits' products of the design size become whole pixels. */
enum class Rounding
{
    nearest,    // the laid-out editors
    towardZero  // the generic editor
};

/** The smallest and largest sizes a window may be given: 0.6 and 2.5 times the design size. */
struct ResizeLimits
{
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
};

ResizeLimits resizeLimits (int designWidth, int designHeight, Rounding rounding) noexcept;

/** Width over height, for the window's fixed aspect ratio; 0 (no fixed ratio) when the height
    is not above 0. */
double aspectRatio (int designWidth, int designHeight) noexcept;
} // namespace scaling
} // namespace ambient
