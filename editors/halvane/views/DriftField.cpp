/*
 * Shows where the three layers sit: pan across, pitch drift up and down, and level as glow, each
 * with a short trail of recent positions. Each frame, tick reads the voice meters into positions
 * and stores a trail point at most every storeInterval seconds. It then asks for a repaint of only
 * the areas that moved, no more often than minimumRepaintInterval. Paint keeps two cached pictures
 * at the display's pixel density: the still background, and the background with the stored trails.
 * The stored-trails picture is redrawn only when a point is stored, the range changes or the
 * brightness changes. The live heads go over it. changedAreas and paint both build their heads
 * through heads(), so the remembered places match what was drawn.
 */
#include "editors/halvane/views/DriftField.h"

#include "engine/processor/HalvaneProcessor.h"
#include "toolkit/help/HelpBar.h"
#include "toolkit/style/Backdrop.h"
#include "toolkit/style/Fonts.h"
#include "toolkit/style/Palette.h"
#include "toolkit/style/Panel.h"
#include "toolkit/style/StillImage.h"
#include "toolkit/style/Style.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace halvane
{
namespace
{
// Tint of the radial glow behind the plot in drawBackground.
constexpr juce::uint32 driftBlue = 0xff79a8b8;
// Indexed by layer, as labelGlyphs reads them.
const char* const driftLabels[] = { "T1", "T2", "TX" };

/** The trace part is only the frame clock: its sampler never reports anything new. */
tw::scope::Sample nothingNew (double)
{
    return { 0.0f, 0, true, {} };
}

float cellValue (const std::atomic<float>* cell) noexcept
{
    // A null cell reads as 0, which leaves verticalRange at its floor.
    return cell != nullptr ? cell->load (std::memory_order_relaxed) : 0.0f;
}

bool samePosition (const DriftField::Position& a, const DriftField::Position& b) noexcept
{
    // Level is compared with a small tolerance, so a level that only jitters does not count as
    // movement and cause a repaint.
    return a.pan == b.pan && a.pitch == b.pitch && std::abs (a.level - b.level) <= 0.0001f;
}

bool overlaps (juce::Rectangle<float> a, juce::Rectangle<float> b) noexcept
{
    // An empty rectangle never counts as overlapping, so an empty earlier label never pushes a new
    // one to the left.
    return ! a.isEmpty() && ! b.isEmpty() && a.intersects (b);
}
} // namespace

void DriftField::Trail::add (Position p) noexcept
{
    // Ring buffer: write at head, advance modulo capacity. count saturates at capacity, so once
    // the buffer is full each add overwrites the oldest point.
    points[(size_t) head] = p;
    head = (head + 1) % capacity;
    count = juce::jmin (count + 1, capacity);
}

const DriftField::Position& DriftField::Trail::oldest (int k) const noexcept
{
    // head - count is the oldest slot; adding 2 * capacity keeps the sum non-negative before the
    // modulo. For example, full with head 3: k 0 gives (3 - 64 + 128) % 64 = 3. With head 5 and
    // count 5, k 4 gives 4.
    return points[(size_t) ((head - count + k + 2 * capacity) % capacity)];
}

DriftField::DriftField (HalvaneProcessor& processorToShow)
    : tw::scope::Trace (nothingNew, tw::accent (2)),
      processor (processorToShow),
      pitchDriftCell (processorToShow.parameters.getRawParameterValue ("pitch_drift")),
      flutterCell (processorToShow.parameters.getRawParameterValue ("flutter"))
{
    tw::setHelp (*this, "Movement",
                 "Where T1, T2 and TX really are: left-right = their drifting pan, up-down = the pitch drift in cents, "
                 "light = their level; the trail is their recent path");
}

float DriftField::verticalRangeFor (float pitchDrift, float flutter) noexcept
{
    // The range is never below 5 cents, and flutter adds 0.184 cents per unit. For example, pitch
    // drift 10 and flutter 50 give 10 + 9.2 = 19.2; drift 2 with no flutter gives 5.
    return juce::jmax (5.0f, pitchDrift + flutter * 18.4f * 0.01f);
}

float DriftField::verticalRange() const
{
    return verticalRangeFor (cellValue (pitchDriftCell), cellValue (flutterCell));
}

juce::Rectangle<float> DriftField::plotArea (float w, float h, float u) noexcept
{
    // 14-unit side margins, which drawBackground uses for the L and R labels, and 4-unit top and
    // bottom margins. jmax keeps a tiny view at zero size rather than negative.
    return { 14.0f * u, 4.0f * u, juce::jmax (0.0f, w - 28.0f * u), juce::jmax (0.0f, h - 8.0f * u) };
}

juce::Point<float> DriftField::locate (Position p, juce::Rectangle<float> plot, float range) noexcept
{
    // Signed square root of the clamped ratio. With range 20, a pitch of 5 gives v 0.25 and s 0.5,
    // halfway from the centre line to the top. Positive drift goes up because y shrinks.
    const auto v = juce::jlimit (-1.0f, 1.0f, p.pitch / range);
    const auto s = (v < 0.0f ? -1.0f : 1.0f) * std::sqrt (std::abs (v));
    return { plot.getX() + plot.getWidth() / 2.0f + juce::jlimit (-1.0f, 1.0f, p.pan) * plot.getWidth() / 2.0f,
             plot.getY() + plot.getHeight() / 2.0f - s * plot.getHeight() / 2.0f };
}

juce::Rectangle<float> DriftField::labelBounds (juce::Point<float> dot, float middle, float w, float h, float u,
                                                const std::vector<juce::Rectangle<float>>& placed) noexcept
{
    const auto lw = 18.0f * u, lh = 11.0f * u;
    // The label goes below a dot in the upper half and above one in the lower half, away from the
    // middle line.
    const auto y = dot.y < middle ? dot.y + 2.0f * u : dot.y - 13.0f * u;
    const juce::Rectangle<float> right (dot.x + 6.0f * u, y, lw, lh);
    const auto blocked = std::any_of (placed.begin(), placed.end(), [right] (auto other) { return overlaps (right, other); });
    // 24 units to the left is the 18-unit label plus the same 6-unit gap as on the right.
    const auto x = blocked ? dot.x - 24.0f * u : right.getX();

    const auto inset = 3.0f * u;
    const auto iw = juce::jmax (0.0f, w - 6.0f * u), ih = juce::jmax (0.0f, h - 6.0f * u);
    // Keeps a coordinate between the inset and the last position where the label still fits. For
    // example, w 100 and u 1 give iw 94, so x ranges over 3..79 for an 18-unit label.
    const auto clampInto = [inset] (float v, float room, float size)
    {
        return v < inset ? inset : juce::jmin (v, inset + juce::jmax (0.0f, room - size));
    };
    // The size is also cut to the inner area, so a view too small for the label still gets a box
    // inside it.
    return { clampInto (x, iw, lw), clampInto (y, ih, lh), juce::jmin (iw, lw), juce::jmin (ih, lh) };
}

void DriftField::tick (double seconds)
{
    const auto& meters = processor.voiceRenderer();
    const auto voices = meters.heldVoices.load (std::memory_order_relaxed);
    const auto nowActive = voices > 0;
    // A change of activity changes the brightness of everything, including the cached trails, so
    // the whole view must repaint.
    auto whole = nowActive != active;
    auto changed = whole;
    active = nowActive;
    clock += seconds;
    // due is taken before the clock resets below, so every layer in this tick uses the same
    // decision.
    const auto due = clock >= storeInterval;

    if (voices > 0)
    {
        for (size_t i = 0; i < trails.size(); ++i)
        {
            // Meters are indexed by layer. TX has no pitch drift, so it stays on the centre line.
            const auto& meter = meters.meters[i];
            const Position p { meter.livePan.load (std::memory_order_relaxed),
                               i < 2 ? meter.pitchDrift.load (std::memory_order_relaxed) : 0.0f,
                               meter.level.load (std::memory_order_relaxed) };
            // Until the first active tick, positions hold their zero defaults. Without seeded, a
            // first reading equal to them would be skipped, and the trail would stay empty with no
            // head.
            if (seeded && samePosition (p, positions[i]))
                continue;

            positions[i] = p;
            changed = true;
            // An empty trail takes its first point at once, so a head appears without waiting for
            // the interval. An unchanged position stores nothing, even on a due tick.
            if (due || trails[i].count == 0)
            {
                trails[i].add (p);
                // trailsVersion tells paint to rebuild the trails picture. storedPoints tells
                // changedAreas which layer's trail area to repaint.
                ++trailsVersion;
                ++storedPoints[i];
            }
        }
    }

    // Set after the loop, so all three layers get their first reading in the same tick.
    if (active)
        seeded = true;
    // The clock restarts on every due tick, whether or not any point was stored.
    if (due)
        clock = 0.0;

    const auto range = verticalRange();
    // A new range moves every mapped point, so the whole view repaints.
    if (range != lastRange)
    {
        lastRange = range;
        changed = whole = true;
    }

    // A display faster than 60 Hz (or a virtual one ticking at 100) shows no more than 60
    // pictures a second: the positions move slowly, and each picture costs the message thread.
    repaintPending = repaintPending || changed;
    // The flags build up across throttled ticks, so a change made between two repaints is not
    // lost.
    wholePending = wholePending || whole;
    sinceRepaint += seconds;
    if (repaintPending && sinceRepaint >= minimumRepaintInterval)
    {
        repaintPending = false;
        sinceRepaint = 0.0;
        // Passes the pending whole-view flag and clears it in one step.
        requestRepaint (changedAreas (std::exchange (wholePending, false)));
    }
}

juce::Rectangle<float> DriftField::Head::bounds (float u) const noexcept
{
    // The glow, the newest segment's wide stroke, and the label, with a pixel of smooth edge.
    const auto glow = (10.0f * level + 9.0f) * u;
    // The glow radius matches paintHead's. 1.75 units is half the 3.5-unit wide stroke of the live
    // segment from the newest stored point.
    return juce::Rectangle<float> (dot, dot)
        .expanded (glow)
        .getUnion (juce::Rectangle<float> (from, dot).expanded (1.75f * u))
        .getUnion (label)
        .expanded (2.0f);
}

std::array<DriftField::Head, 3> DriftField::heads (float u, juce::Rectangle<float> plot, float range) const
{
    std::array<Head, 3> result;
    std::vector<juce::Rectangle<float>> placed;
    placed.reserve (trails.size());

    // The labels are placed in the order they are painted, each dodging those before it.
    for (int layer = (int) trails.size() - 1; layer >= 0; --layer)
    {
        const auto& trail = trails[(size_t) layer];
        if (trail.count == 0)
            continue;

        auto& layerHead = result[(size_t) layer];
        const auto now = positions[(size_t) layer];
        layerHead.shown = true;
        // from is the newest stored point, where the live segment starts.
        layerHead.from = locate (trail.oldest (trail.count - 1), plot, range);
        layerHead.dot = locate (now, plot, range);
        // Any level of 0.25 or more gives full glow.
        layerHead.level = juce::jlimit (0.0f, 1.0f, now.level * 4.0f);
        layerHead.label = labelBounds (layerHead.dot, plot.getCentreY(), (float) getWidth(), (float) getHeight(), u, placed);
        placed.push_back (layerHead.label);
    }
    return result;
}

juce::Rectangle<float> DriftField::trailBounds (int layer, float u, juce::Rectangle<float> plot, float range) const
{
    const auto& trail = trails[(size_t) layer];
    if (trail.count == 0)
        return {};

    // Only stored points are covered; the live segment to the dot belongs to the head's bounds.
    const auto first = locate (trail.oldest (0), plot, range);
    juce::Rectangle<float> bounds (first, first);
    for (int k = 1; k < trail.count; ++k)
    {
        const auto point = locate (trail.oldest (k), plot, range);
        bounds = bounds.getUnion (juce::Rectangle<float> (point, point));
    }
    // The wide stroke, and a pixel of smooth edge.
    return bounds.expanded (1.75f * u + 2.0f);
}

juce::RectangleList<int> DriftField::changedAreas (bool whole)
{
    const auto u = unit();
    const auto plot = plotArea ((float) getWidth(), (float) getHeight(), u);
    const auto range = verticalRange();
    // A new view size or drawing unit moves everything, so it also forces a whole repaint.
    whole = whole || getLocalBounds() != shownBounds || u != shownUnit;

    juce::RectangleList<int> areas;
    if (whole)
        areas.add (getLocalBounds());

    const auto now = heads (u, plot, range);
    // Repaints the union of the old and new place, so the old drawing is erased and the new one
    // drawn. An empty new place unions to the old place alone.
    const auto add = [&areas] (juce::Rectangle<float> place, juce::Rectangle<float>& shown)
    {
        if (place != shown)
            areas.add (place.getUnion (shown).getSmallestIntegerContainer());
        shown = place;
    };
    for (size_t layer = 0; layer < now.size(); ++layer)
    {
        add (now[layer].shown ? now[layer].bounds (u) : juce::Rectangle<float>(), shownHeads[layer]);
        // A trail's area is recomputed only when that layer stored a point, or on a whole repaint.
        if (whole || storedPoints[layer] != shownStoredPoints[layer])
            add (trailBounds ((int) layer, u, plot, range), shownTrails[layer]);
        shownStoredPoints[layer] = storedPoints[layer];
    }

    shownBounds = getLocalBounds();
    shownUnit = u;
    return areas;
}

void DriftField::paint (juce::Graphics& g)
{
    const auto u = unit();
    const auto w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> bounds (w, h);
    // The background is rebuilt only when the physical pixel size changes.
    const auto k = tw::pixelScale (g);
    const auto nw = juce::roundToInt (w * k), nh = juce::roundToInt (h * k);

    if (backgroundImage.getWidth() != nw || backgroundImage.getHeight() != nh)
    {
        // At least 1 pixel, so a zero-sized view still gets a valid image.
        backgroundImage = juce::Image (juce::Image::ARGB, juce::jmax (1, nw), juce::jmax (1, nh), true, juce::SoftwareImageType());
        juce::Graphics still (backgroundImage);
        // Maps logical units to physical pixels, so the background is drawn at the display's
        // density.
        still.addTransform (juce::AffineTransform::scale ((float) nw / juce::jmax (w, 1.0f), (float) nh / juce::jmax (h, 1.0f)));
        drawBackground (still, bounds, u);
    }

    const auto plot = plotArea (w, h, u);
    const auto range = verticalRange();
    // An idle instrument keeps its last picture at 45% strength.
    const auto brightness = active ? 1.0f : 0.45f;

    // Most of each trail is still between two stored points: it is drawn once per point, over
    // the background, and every frame adds only the newest segments and the dots.
    if (trailsImage.getBounds() != backgroundImage.getBounds() || drawnTrails.version != trailsVersion
        || drawnTrails.range != range || drawnTrails.brightness != brightness)
    {
        // The panel's rounded corners are translucent: drawn over the previous picture they would
        // darken with every point stored.
        if (trailsImage.getBounds() != backgroundImage.getBounds())
            trailsImage = juce::Image (juce::Image::ARGB, backgroundImage.getWidth(), backgroundImage.getHeight(), true,
                                       juce::SoftwareImageType());
        else
            trailsImage.clear (trailsImage.getBounds());
        juce::Graphics still (trailsImage);
        // The background is copied in first. Then segments 1..count-1, those between stored
        // points, are drawn. The live last segment is drawn per frame by paintHead.
        still.drawImageAt (backgroundImage, 0, 0);
        still.addTransform (juce::AffineTransform::scale ((float) nw / juce::jmax (w, 1.0f), (float) nh / juce::jmax (h, 1.0f)));
        // Layer 0 is drawn last, so T1's trail lies on top.
        for (int layer = (int) trails.size() - 1; layer >= 0; --layer)
            paintSegments (still, layer, plot, range, brightness, u, 1, trails[(size_t) layer].count - 1);
        drawnTrails = { trailsVersion, range, brightness };
    }

    g.setOpacity (1.0f);
    tw::drawStillImage (g, trailsImage, bounds);

    g.setFont (tw::monoFont (10.0f * u, false));
    // Built the same way as in changedAreas, so the labels land where the repaint areas expected
    // them.
    const auto now = heads (u, plot, range);
    for (int layer = (int) trails.size() - 1; layer >= 0; --layer)
        if (now[(size_t) layer].shown)
            paintHead (g, layer, now[(size_t) layer], plot, range, brightness, u);
}

void DriftField::paintSegments (juce::Graphics& g, int layer, juce::Rectangle<float> plot, float range, float brightness,
                                float u, int first, int last) const
{
    const auto& trail = trails[(size_t) layer];
    const auto tint = tw::accent (layer);
    const auto now = positions[(size_t) layer];

    // Older segments fade out; each is a faint wide stroke under a brighter thin one.
    const auto stored = trail.count;
    // Segment k joins stored point k-1 to point k. Segment count joins the newest stored point to
    // the current position. k starts at 1 because segment 0 has no start.
    for (int k = juce::jmax (1, first); k <= juce::jmin (last, stored); ++k)
    {
        const auto from = locate (trail.oldest (k - 1), plot, range);
        const auto to = locate (k < stored ? trail.oldest (k) : now, plot, range);
        // Fade by age. With 64 stored, segment 16 has z 0.25: the wide stroke gets alpha 0.035 and
        // the thin one 0.139 at full brightness.
        const auto z = (float) k / (float) stored;
        const juce::Line<float> segment (from, to);
        g.setColour (tint.withAlpha (juce::jlimit (0.0f, 1.0f, 0.14f * z * brightness)));
        g.drawLine (segment, 3.5f * u);
        g.setColour (tint.withAlpha (juce::jlimit (0.0f, 1.0f, (0.62f * z * z + 0.1f) * brightness)));
        // The thin stroke is never narrower than one unit of 1.
        g.drawLine (segment, juce::jmax (1.25f * u, 1.0f));
    }
}

void DriftField::paintHead (juce::Graphics& g, int layer, const Head& layerHead, juce::Rectangle<float> plot, float range,
                            float brightness, float u)
{
    const auto stored = trails[(size_t) layer].count;
    // Only the live segment, from the newest stored point to the current position.
    paintSegments (g, layer, plot, range, brightness, u, stored, stored);

    const auto tint = tw::accent (layer);
    const auto light = juce::Colour (tw::palette::text);
    const auto dot = layerHead.dot;
    const auto lv = layerHead.level;
    // Opacity runs from 0.7 at zero level to 1 at full glow, scaled by brightness.
    const auto a = (0.3f * lv + 0.7f) * brightness;
    const auto glow = (10.0f * lv + 9.0f) * u;
    // Radial fill from the dot's centre, fading to transparent at the glow radius.
    g.setGradientFill ({ tint.withAlpha (juce::jlimit (0.0f, 1.0f, 0.45f * a)), dot.x, dot.y,
                         tint.withAlpha (0.0f), dot.x + glow, dot.y, true });
    g.fillEllipse (dot.x - glow, dot.y - glow, 2.0f * glow, 2.0f * glow);
    // The dot's diameter grows from 4 to 6.5 units with level.
    const auto d = (2.5f * lv + 4.0f) * u;
    g.setColour (tint.interpolatedWith (light, 0.5f).withAlpha (juce::jmin (1.1f * a, 1.0f)));
    g.fillEllipse (dot.x - d / 2.0f, dot.y - d / 2.0f, d, d);

    // Laid out once, as drawText would lay the label out in its box, which moves with the dot.
    if (! g.clipRegionIntersects (layerHead.label.getSmallestIntegerContainer()))
        return;
    g.setColour (tint.interpolatedWith (light, 0.25f).withAlpha (juce::jlimit (0.0f, 1.0f, 0.92f * brightness)));
    // The glyphs are laid out at the origin and moved to the box, so a moving label reuses them.
    labelGlyphs (layer, u, layerHead.label).draw (g, juce::AffineTransform::translation (layerHead.label.getX(), layerHead.label.getY()));
}

const juce::GlyphArrangement& DriftField::labelGlyphs (int layer, float u, juce::Rectangle<float> box)
{
    auto& label = labels[(size_t) layer];
    // Only the unit and box size matter for layout; position comes from the translation in
    // paintHead.
    if (label.unit != u || label.box.getWidth() != box.getWidth() || label.box.getHeight() != box.getHeight())
    {
        label.glyphs.clear();
        label.glyphs.addCurtailedLineOfText (tw::monoFont (10.0f * u, false), driftLabels[layer], 0.0f, 0.0f, box.getWidth(), false);
        label.glyphs.justifyGlyphs (0, label.glyphs.getNumGlyphs(), 0.0f, 0.0f, box.getWidth(), box.getHeight(),
                                    juce::Justification::centredLeft);
        label.unit = u;
        label.box = box;
    }
    return label.glyphs;
}

void DriftField::drawBackground (juce::Graphics& g, juce::Rectangle<float> bounds, float u)
{
    tw::scope::drawScopePanel (g, bounds, u);

    const auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    {
        const juce::Graphics::ScopedSaveState saved (g);
        // The backdrop is clipped to 2 units inside the panel's edge.
        g.reduceClipRegion (juce::roundToInt (x + 2.0f * u), juce::roundToInt (y + 2.0f * u),
                            juce::roundToInt (juce::jmax (0.0f, w - 4.0f * u)), juce::roundToInt (juce::jmax (0.0f, h - 4.0f * u)));
        tw::drawBackdrop (g, { x + 2.0f * u, y + 2.0f * u, juce::jmax (0.0f, w - 4.0f * u), juce::jmax (0.0f, h - 4.0f * u) }, 0.34f);
    }

    const auto plot = plotArea (w, h, u);
    const auto cx = plot.getCentreX(), cy = plot.getCentreY();
    const juce::Colour blue (driftBlue), light (tw::palette::text);
    // Radial glow at the plot's centre, fading out at the plot's left edge, which is half its
    // width away.
    g.setGradientFill ({ blue.withAlpha ((juce::uint8) 0x1a), cx, cy, blue.withAlpha ((juce::uint8) 0), plot.getX(), cy, true });
    g.fillRect (plot);

    g.setColour (light.withAlpha ((juce::uint8) 0x1f));
    // The vertical line marks centre pan; the horizontal line below marks zero pitch drift.
    g.fillRect (cx - u / 2.0f, plot.getY(), juce::jmax (u, 1.0f), plot.getHeight());
    g.setColour (light.withAlpha ((juce::uint8) 0x17));
    g.fillRect (plot.getX(), cy - u / 2.0f, plot.getWidth(), juce::jmax (0.75f * u, 1.0f));

    // Nine ticks at eighths of the width. The edges and the centre (i 0, 4, 8) are longer and
    // brighter.
    for (int i = 0; i <= 8; ++i)
    {
        const auto major = i % 4 == 0;
        g.setColour (light.withAlpha (major ? 0.2f : 0.1f));
        g.fillRect (plot.getX() + (float) i * plot.getWidth() / 8.0f - u / 2.0f, major ? cy - 3.0f * u : cy - 2.0f * u,
                    juce::jmax (0.75f * u, 1.0f), major ? 6.0f * u : 4.0f * u);
    }

    g.setColour (juce::Colour (tw::palette::mutedText).withAlpha ((juce::uint8) 0xcc));
    g.setFont (tw::monoFont (10.0f * u, false));
    // L and R sit in the side margins that plotArea leaves.
    g.drawText ("L", juce::Rectangle<float> (3.0f * u, cy - 6.0f * u, 9.0f * u, 12.0f * u), juce::Justification::centred, false);
    g.drawText ("R", juce::Rectangle<float> (w - 12.0f * u, cy - 6.0f * u, 9.0f * u, 12.0f * u), juce::Justification::centred, false);
}
} // namespace halvane
