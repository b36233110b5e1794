/*
 * Paints one layer's box on top of the sample box. It draws a scope panel, then a dot and caption
 * in the layer colour, then either the prompt for an empty layer or the source overview as stacked
 * bars. Over the bars it draws the play region when shown, and it draws an outline while a drag
 * hovers. Paint reads every Display callback afresh, while tick only compares the region and the
 * repaint key with the last ones seen and asks for a repaint when either moved; plotArea gives the
 * one rectangle that both the bars and the region edges use.
 */
#include "editors/halvane/views/LayerBox.h"

#include "engine/processor/HalvaneProcessor.h"
#include "toolkit/scopes/ScopePainting.h"
#include "toolkit/style/Fonts.h"
#include "toolkit/style/Palette.h"
#include "toolkit/style/Panel.h"

#include <cmath>

namespace halvane
{
namespace
{
constexpr juce::uint32 regionBlue = 0xff79a8b8;
}

LayerBox::LayerBox (tw::scope::WaveSource waveSource, tw::SampleBox::Actions boxActions, juce::Colour layerColour,
                    HalvaneProcessor& processorToShow, Display displayToUse)
    : tw::SampleBox (std::move (waveSource), std::move (boxActions), layerColour, prompt),
      processor (processorToShow),
      display (std::move (displayToUse)),
      colour (layerColour)
{
    // Paint and tick call each callback without checking, so all five must be set.
    jassert (display.overview && display.region && display.regionShown && display.caption && display.repaintKey);
}

std::optional<float> LayerBox::previewValue (const juce::String& parameterID) const
{
    // A null cell, for an id that names no parameter, gives nothing rather than a value.
    if (const auto* value = processor.parameters.getRawParameterValue (parameterID))
        return value->load();
    return std::nullopt;
}

juce::Rectangle<float> LayerBox::plotArea (float w, float h, float u) noexcept
{
    // Each step is clamped at zero, so a tiny box gets a zero-height plot, never a negative one.
    // For h = 100 and u = 1 the height is 100 - 6 - 19 - 3 = 72, so the plot spans y 22 to 94 and
    // leaves 6 below.
    const auto height = juce::jmax (0.0f, juce::jmax (0.0f, juce::jmax (0.0f, h - 6.0f * u) - 19.0f * u) - 3.0f * u);
    return { 3.0f * u, 22.0f * u, juce::jmax (0.0f, w - 6.0f * u), height };
}

void LayerBox::resample (const std::vector<float>& overview, float* values, int count)
{
    // The product size x i is taken in 64 bits so that long overviews cannot overflow it. For 1000
    // values resampled to 300, entry 1 reads index 3 and entry 299 reads index 996; a count of
    // zero or less writes nothing.
    const auto size = (int64_t) overview.size();
    for (int i = 0; i < count; ++i)
        values[i] = size == 0 ? 0.0f : overview[(size_t) juce::jmin (size * i / count, size - 1)];
}

void LayerBox::tick (double)
{
    // A hidden region compares as (-1, -1), unlike the starting (-2, -2), so the first tick
    // repaints even when no region is shown.
    const auto region = display.regionShown() ? display.region() : std::make_pair (-1.0f, -1.0f);
    const auto key = display.repaintKey();
    if (region == shownRegion && key == shownKey)
        return;

    shownRegion = region;
    shownKey = key;
    requestRepaint();
}

void LayerBox::paint (juce::Graphics& g)
{
    const auto u = unit();
    const auto w = (float) getWidth(), h = (float) getHeight();
    // A box laid out to nothing (no scale and no height) has no unit to draw in.
    if (! (u > 0.0f) || w <= 0.0f || h <= 0.0f)
        return;

    tw::scope::drawScopePanel (g, { w, h }, u);

    g.setColour (colour);
    g.fillEllipse (6.5f * u, 8.5f * u, 5.0f * u, 5.0f * u);

    // The 40 units kept free at the right are the sample box's dice and empty buttons.
    const auto captionWidth = juce::jmax (0.0f, juce::jmax (0.0f, juce::jmax (0.0f, w - 12.0f * u) - 10.0f * u) - 40.0f * u);
    g.setColour (juce::Colour (tw::palette::captionText));
    g.setFont (tw::fontFor (tw::textTypeface(), 11.0f * u, juce::Font::plain));
    g.drawText (display.caption(), juce::Rectangle<float> (16.0f * u, 2.0f * u, captionWidth, 18.0f * u),
                juce::Justification::centredLeft, true);

    const auto plot = plotArea (w, h, u);
    const auto empty = showsEmpty();
    if (empty)
        tw::scope::drawStatus (g, plot, prompt, u);
    else
        paintBars (g, plot, u);

    // The region is drawn only over bars: not over the prompt, and not in a plot with no height.
    if (display.regionShown() && ! empty && plot.getHeight() > 0.0f)
        paintRegion (g, plot, u);

    if (isDragHovering())
    {
        g.setColour (colour);
        g.drawRoundedRectangle (u, u, juce::jmax (0.0f, w - 2.0f * u), juce::jmax (0.0f, h - 2.0f * u), 4.0f * u, 1.5f * u);
    }
}

void LayerBox::paintBars (juce::Graphics& g, juce::Rectangle<float> plot, float u)
{
    const auto middle = plot.getCentreY();
    const auto& overview = display.overview();
    // An empty overview, or a plot of no height, has nothing to show but the centre line.
    if (! overview.empty() && plot.getHeight() > 0.0f)
    {
        // One value per drawing unit across, at least two; a 294-pixel plot at u = 1.5 resamples
        // to 196 values.
        const auto n = juce::jmax (2, (int) std::lround (plot.getWidth() / u));
        values.resize ((size_t) n);
        resample (overview, values.data(), n);
        for (auto& list : bars)
            list.clear();

        // A bar every two units (at least two pixels), each one unit wide, so gaps stay between
        // the bars.
        for (auto x = plot.getX(); x < plot.getRight(); x += juce::jmax (2.0f * u, 2.0f))
        {
            const auto index = juce::jlimit (0, n - 1, (int) ((x - plot.getX()) / juce::jmax (plot.getWidth(), 1.0f) * (float) n));
            const auto a = juce::jlimit (0.0f, 1.0f, values[(size_t) index]);
            for (size_t q = 0; q < bars.size(); ++q)
            {
                // The four lists are nested heights. List q reaches 1 - q/4 of the full
                // half-height, which is 0.46 of the plot, and none is thinner than half a unit.
                // For level 0.5 in a 72-pixel plot, q = 0 spans 16.56 each side of the centre and
                // q = 3 spans 4.14.
                const auto half = juce::jmax ((1.0f - 0.25f * (float) q) * a * plot.getHeight() * 0.46f, u / 2.0f);
                bars[q].addWithoutMerging ({ std::floor (x), middle - half, juce::jmax (u, 1.0f), 2.0f * half });
            }
        }

        // Overlapping lists make each bar brightest at its core.
        const juce::Colour fills[] = { colour.withAlpha ((juce::uint8) 0x1a), colour.withAlpha ((juce::uint8) 0x23),
                                       colour.withAlpha ((juce::uint8) 0x34),
                                       colour.interpolatedWith (juce::Colour (tw::palette::text), 0.25f).withAlpha ((juce::uint8) 0x9c) };
        for (size_t q = 0; q < bars.size(); ++q)
        {
            g.setColour (fills[q]);
            g.fillRectList (bars[q]);
        }
    }

    // The centre line is drawn even when there are no bars.
    g.setColour (colour.withAlpha ((juce::uint8) 0x1f));
    g.fillRect (plot.getX(), middle - u / 2.0f, plot.getWidth(), juce::jmax (u / 2.0f, 1.0f));
}

void LayerBox::paintRegion (juce::Graphics& g, juce::Rectangle<float> plot, float u) const
{
    const auto [s, e] = display.region();
    // Edges are clamped to 0..1 before mapping into the plot. With edges 0.25 and 0.75 in a plot
    // at x 3 and 294 wide, they land at 76.5 and 223.5; an end before its start gives a band of no
    // width.
    const auto xs = juce::jlimit (0.0f, 1.0f, s) * plot.getWidth() + plot.getX();
    const auto xe = juce::jlimit (0.0f, 1.0f, e) * plot.getWidth() + plot.getX();
    const auto width = juce::jmax (xe - xs, 0.0f);
    const juce::Colour blue (regionBlue);

    g.setGradientFill ({ blue.withAlpha ((juce::uint8) 0x17), 0.0f, plot.getY(),
                         blue.withAlpha ((juce::uint8) 0x05), 0.0f, plot.getBottom(), false });
    g.fillRect (xs, plot.getY(), width, plot.getHeight());
    g.setColour (blue.withAlpha ((juce::uint8) 0xb2));
    g.fillRect (xs, plot.getY(), width, juce::jmax (u, 1.0f));

    for (const auto x : { xs, xe })
    {
        tw::scope::drawRegion (g, x, plot.getY(), plot.getBottom(), blue, u, 0.6f);
        g.setColour (blue);
        // Each handle dot is centred 1.5 units below the plot's top, on the edge line.
        g.fillEllipse (x - 3.0f * u, plot.getY() + 1.5f * u - 3.0f * u, 6.0f * u, 6.0f * u);
    }
}
} // namespace halvane
