/*
 * Paints one or more lanes of level bars with a playhead, markers and a region, and lets the user
 * drag the region's edges. paint asks the source for the lane count and the active lane, paints
 * each lane, then draws the markers and the region over them. mouseDown grabs the nearest edge
 * within 10 units, mouseDrag writes the new edge back through setRegion, and mouseUp reports the
 * end. Every read goes through a WaveSource callback that may be empty, and painting and dragging
 * share the plot from wavePlot.
 */
#include "toolkit/scopes/Wave.h"

#include "toolkit/scopes/ScopePainting.h"
#include "toolkit/style/Palette.h"
#include "toolkit/style/Panel.h"

#include <cmath>

namespace tw::scope
{

namespace
{
constexpr juce::uint32 markerColour = palette::warmHighlight;
constexpr juce::uint32 regionColour = 0xff79a8b8;

float unitPosition (float p) { return withinRange (0.0f, 1.0f, p); }

/** The plot area inside the panel's 3-unit rim, shared by painting and dragging. */
juce::Rectangle<float> wavePlot (const juce::Component& c, float u)
{
    return { 3.0f * u, 3.0f * u, juce::jmax (0.0f, (float) c.getWidth() - 6.0f * u),
             juce::jmax (0.0f, (float) c.getHeight() - 6.0f * u) };
}
} // namespace

Wave::Wave (WaveSource sourceToUse, juce::Colour barColour)
    : source (std::move (sourceToUse)), colour (barColour)
{
}

bool Wave::regionShown() const
{
    // Painting and mouseDown both use this test, so a region that is not editable is neither drawn
    // nor grabbed.
    return source.region != nullptr && (source.regionEditable == nullptr || source.regionEditable());
}

void Wave::paint (juce::Graphics& g)
{
    const auto u = unit();
    drawScopePanel (g, getLocalBounds().toFloat(), u);

    const auto plot = wavePlot (*this, u);
    const auto laneCount = source.laneCount != nullptr ? source.laneCount() : 1;
    // Counts below 2, including 0 and negative ones, give a single lane.
    const auto lanes = laneCount >= 2 ? laneCount : 1;
    const auto active = source.activeLane != nullptr ? source.activeLane() : -1;
    const auto laneWidth = plot.getWidth() / (float) lanes;

    for (int k = 0; k < lanes; ++k)
        paintLane (g, k, active, plot, laneWidth, u);

    if (source.markers != nullptr)
        for (const auto m : source.markers())
            drawRegion (g, unitPosition (m) * plot.getWidth() + plot.getX(), plot.getY(), plot.getBottom(),
                        juce::Colour (markerColour), u, 1.0f);

    if (regionShown())
        paintRegion (g, plot, u);
}

void Wave::paintLane (juce::Graphics& g, int k, int active, juce::Rectangle<float> plot, float laneWidth, float u)
{
    // Each lane keeps 2 units clear at each side.
    const auto x0 = (float) k * laneWidth + plot.getX() + 2.0f * u;
    const auto w = juce::jmax (0.0f, laneWidth - 4.0f * u);
    const auto top = plot.getY(), height = plot.getHeight();
    const auto middle = top + height / 2.0f;

    if (source.fillLane != nullptr)
    {
        // There is one level per unit of lane width, and at least 2; for example, w = 100 at u =
        // 1.5 asks for 67 levels, and u = 0 asks for 2.
        const auto c = juce::jmax (2, u > 0.0f ? (int) std::lround (w / u) : 0);
        levels.resize ((size_t) c, 0.0f);
        source.fillLane (k, levels.data(), c);

        // Lanes other than the active one are dimmed to 55%; when no lane is active, all are drawn
        // in full.
        const auto a = (k == active || active < 0) ? 1.0f : 0.55f;
        bars.clear();
        // Bars are at least 2 pixels apart, and each takes its level by its position across the
        // lane; halfway across with 67 levels it reads index 33.
        for (auto x = x0; x < x0 + w; x += juce::jmax (2.0f * u, 2.0f))
        {
            const auto index = juce::jlimit (0, c - 1, (int) ((x - x0) / juce::jmax (w, 1.0f) * (float) c));
            const auto h = withinRange (0.0f, 1.0f, levels[(size_t) index]) * height * 0.46f;
            // Each bar is centred on the middle line, at least u tall, reaching at most 0.46 of
            // the height above and below it; x is floored to whole pixels.
            bars.addWithoutMerging ({ std::floor (x), middle - juce::jmax (h, u / 2.0f), juce::jmax (u, 1.0f),
                                      juce::jmax (2.0f * h, u) });
        }

        // The gradient runs down the plot: faint at the top and bottom, stronger at 0.32 and 0.68,
        // brightest in the middle, where it mixes toward the text colour.
        juce::ColourGradient gradient (colour.withAlpha (0.35f * a), 0.0f, top, colour.withAlpha (0.35f * a), 0.0f, top + height, false);
        gradient.addColour (0.32, colour.withAlpha (0.8f * a));
        gradient.addColour (0.5, colour.interpolatedWith (juce::Colour (palette::text), 0.45f).withAlpha (0.95f * a));
        gradient.addColour (0.68, colour.withAlpha (0.8f * a));
        g.setGradientFill (gradient);
        g.fillRectList (bars);

        g.setColour (colour.withAlpha (0.1f * a));
        g.fillRect (x0, middle - u / 2.0f, w, juce::jmax (u / 2.0f, 1.0f));
    }

    // Every lane except the first gets a faint divider at its left.
    if (k > 0)
    {
        g.setColour (juce::Colour (palette::text).withAlpha ((juce::uint8) 0x1a));
        g.fillRect (x0 - 2.0f * u, top + 4.0f * u, juce::jmax (u / 2.0f, 1.0f), height - 8.0f * u);
    }

    // Clamped like the markers, so a playhead past either end stays on its lane's edge.
    if (k == active && source.playhead != nullptr)
        drawRegion (g, unitPosition (source.playhead()) * w + x0, top, top + height, juce::Colour (markerColour), u, 1.0f);
}

void Wave::paintRegion (juce::Graphics& g, juce::Rectangle<float> plot, float u) const
{
    const auto [start, end] = source.region();
    // Both edges are clamped to 0..1; an end before the start draws a shaded area of zero width.
    const auto xs = unitPosition (start) * plot.getWidth() + plot.getX();
    const auto xe = unitPosition (end) * plot.getWidth() + plot.getX();
    const auto width = juce::jmax (xe - xs, 0.0f);
    const juce::Colour blue (regionColour);

    g.setColour (blue.withAlpha ((juce::uint8) 0x14));
    g.fillRect (xs, plot.getY(), width, plot.getHeight());
    g.setColour (blue.withAlpha ((juce::uint8) 0xcc));
    g.fillRect (xs, plot.getY(), width, juce::jmax (u, 1.0f));

    for (const auto x : { xs, xe })
    {
        // drawRegion leaves its line colour set, so each handle dot is filled in the edge's
        // colour.
        drawRegion (g, x, plot.getY(), plot.getBottom(), blue, u, 0.7f);
        g.fillEllipse (x - 3.0f * u, plot.getY() - u, 6.0f * u, 6.0f * u);
    }
}

void Wave::mouseDown (const juce::MouseEvent& e)
{
    // Cleared first, so that a press away from an edge leaves mouseDrag inert.
    dragHandle = -1;
    if (! regionShown() || source.setRegion == nullptr)
        return;

    const auto u = unit();
    const auto plot = wavePlot (*this, u);
    const auto [start, end] = source.region();
    const auto x = e.position.x;
    // The distances use the edges as the source reports them, not clamped.
    const auto dEnd = std::abs (x - (end * plot.getWidth() + plot.getX()));
    const auto dStart = std::abs (x - (start * plot.getWidth() + plot.getX()));

    if (juce::jmin (dEnd, dStart) > 10.0f * u)
        return;

    // Because the test is strict, a tie grabs the start (0).
    dragHandle = dEnd < dStart ? 1 : 0;
    if (source.beginRegionDrag != nullptr)
        source.beginRegionDrag (dragHandle);
    // The press itself moves the grabbed edge to the pointer at once.
    mouseDrag (e);
}

void Wave::mouseDrag (const juce::MouseEvent& e)
{
    if (dragHandle < 0 || source.region == nullptr || source.setRegion == nullptr)
        return;

    const auto u = unit();
    const auto plot = wavePlot (*this, u);
    // The pointer's fraction of the plot is clamped to 0..1; max(width, 1) keeps a plot of zero
    // width from dividing by zero.
    const auto p = unitPosition ((e.position.x - plot.getX()) / juce::jmax (plot.getWidth(), 1.0f));
    auto [start, end] = source.region();
    // An edge cannot cross the other: with start 0.4, dragging the end to 0.2 leaves the end at
    // 0.4.
    if (dragHandle == 1)
        end = juce::jmax (start, p);
    else
        start = juce::jmin (end, p);

    source.setRegion (start, end);
    repaint();
}

void Wave::mouseUp (const juce::MouseEvent&)
{
    // The end of a drag is reported only if a press grabbed an edge.
    if (dragHandle >= 0 && source.endRegionDrag != nullptr)
        source.endRegionDrag (dragHandle);
    dragHandle = -1;
}

} // namespace tw::scope
