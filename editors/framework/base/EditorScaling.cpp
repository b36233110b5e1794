/*
 * Turns a design size into the editor's pixel geometry: the scale from the width, the body between
 * the header and help strips, the resize limits, and the fixed aspect ratio.
 */
#include "editors/framework/base/EditorScaling.h"

namespace ambient::scaling
{
float scaleFor (int width, int designWidth) noexcept
{
    return designWidth < 1 ? 1.0f : (float) width / (float) designWidth;
}

juce::Rectangle<int> bodyBounds (int width, int height, float scale) noexcept
{
    const auto top = (int) ((float) headerUnits * scale);
    const auto bottomStrip = (int) ((float) helpBarUnits * scale);
    // For example width 1200, height 750 and scale 1.5 give top 54, strip 39 and body {0, 54,
    // 1200, 657}. Heights too small for both strips give 0.
    return { 0, top, width, juce::jmax (0, juce::jmax (0, height - top) - bottomStrip) };
}

ResizeLimits resizeLimits (int designWidth, int designHeight, Rounding rounding) noexcept
{
    // Truncation for the generic editor can give a pixel less than rounding, for example 0.6 × 501
    // = 300.6 gives 300 rather than 301.
    const auto pixels = [rounding] (double x) { return rounding == Rounding::nearest ? juce::roundToInt (x) : (int) x; };
    return { pixels (0.6 * designWidth), pixels (0.6 * designHeight),
             pixels (2.5 * designWidth), pixels (2.5 * designHeight) };
}

double aspectRatio (int designWidth, int designHeight) noexcept
{
    return designHeight > 0 ? juce::jmax (0.0, (double) designWidth / (double) designHeight) : 0.0;
}
} // namespace ambient::scaling
