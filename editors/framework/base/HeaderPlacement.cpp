/*
 * Computes the pixel rectangles of the preset bar, the random bar and the help bar for both header
 * forms. The laid-out form works in design units, measured from the same caption fonts and width
 * thresholds that the editor's painting uses, and converts with rounding. The generic form works
 * in pixels, with truncation, and hands out the free header width from the right edge inward.
 */
#include "editors/framework/base/HeaderPlacement.h"

#include "editors/framework/base/EditorScaling.h"
#include "toolkit/style/Brand.h"
#include "toolkit/style/Fonts.h"

namespace ambient::header
{
namespace
{
// The generic header measures its caption room on the product key in the wide face.
constexpr const char* productKey = "Halvane";

juce::Rectangle<int> helpBarStrip (int width, int height, int stripHeight)
{
    // The strip is never taller than the editor, so its top stays at or below 0.
    const auto h = juce::jmin (height, stripHeight);
    return { 0, height - h, width, h };
}
} // namespace

juce::Font captionFont (float height)
{
    return tw::uiFont (height, 0).withExtraKerningFactor (0.3f);
}

juce::Font subtitleFont (float height)
{
    return tw::uiFont (height, 1).withExtraKerningFactor (0.26f);
}

Placement placeInLayout (int width, int height, float scale)
{
    const auto s = scale;
    // Design width in units, compared with the same thresholds paint uses, so the bars leave room
    // for exactly the texts that get drawn.
    const auto f = (float) width / s;
    const auto px = [s] (float units) { return juce::roundToInt (units * s); };

    auto left = tw::textWidth (captionFont (17.0f), captionText) + 14.0f;
    if (f >= subtitleMinimumWidth)
        left += tw::textWidth (subtitleFont (10.0f), subtitleText) + 14.0f;
    left += 20.0f;

    const auto brand = f >= brandTextMinimumWidth ? tw::brandWidth (12.5f) + 24.0f : 56.2f;
    // The preset bar's right limit: 8 units short of the random bar, which starts 156 units left
    // of the brand's room.
    const auto m = f - brand - 164.0f;
    const auto p = juce::jmin (m - left - 8.0f, 244.0f);
    const auto centre = f / 2.0f - p / 2.0f;
    // Centred when the caption leaves room; otherwise it starts right after the caption. A
    // negative width is clamped to 0 below.
    const auto x = left > centre ? left : juce::jmin (m - p, centre);

    return { { px (x), px (7.0f), juce::jmax (0, px (p)), px (22.0f) },
             { px (f - brand - 156.0f), px (7.0f), px (156.0f), px (22.0f) },
             helpBarStrip (width, height, px ((float) scaling::helpBarUnits)) };
}

Placement placeGeneric (int width, int height, float scale)
{
    const auto s = scale;
    const auto px = [s] (float units) { return (int) (units * s); };

    const auto hdr = juce::jmin (height, px ((float) scaling::headerUnits));
    const auto pad = px (7.0f);
    const auto barHeight = juce::jmax (0, hdr - 2 * pad);

    // The brand's height, floored at 8 pixels, decides how much of the right side the brand takes.
    const auto j = 0.3f * (float) hdr < 8.0f ? 8.0f : juce::jmin (11.0f * s, 0.3f * (float) hdr);
    const auto avail = width - juce::jmin (width, (int) (30.0f * s + tw::brandWidth (j)));

    const auto captionRoom = (int) (tw::textWidth (tw::wideFont (15.5f * s), productKey) + 40.0f * s);
    const auto left = juce::jmin (avail, captionRoom);
    auto rest = avail - left;

    // For example at scale 1 with 600 pixels of rest, the random bar takes 230 pixels at left +
    // 370. The 12-pixel gap leaves 358, and the preset bar takes 300 pixels at left + 29.
    const auto r = juce::jmin (rest, px (230.0f));
    const juce::Rectangle<int> random { left + rest - r, pad, r, barHeight };
    rest -= r;
    rest -= juce::jmin (rest, px (12.0f));

    const auto p = juce::jmin (rest, px (300.0f));
    const juce::Rectangle<int> preset { left + (rest - p) / 2, pad, p, barHeight };

    return { preset, random, helpBarStrip (width, height, px ((float) scaling::helpBarUnits)) };
}
} // namespace ambient::header
