/*
 * Paints a rotary knob from a KnobState in back-to-front passes: end ticks and default dot, the
 * cached face picture, the value arc with its glow, the VARY range, the modulation ring, the
 * cached body picture, the pointer and the focus ring. All geometry is in units of the knob's
 * smaller side over 60, so each radius below reads as a distance on a 60-unit knob. Arcs are
 * filled as ring bands (arcBand) instead of being stroked. modulationDotBounds runs the same
 * modulationRing as drawModulation, so the bounds it reports match the dot that is drawn.
 */
#include "toolkit/knob/KnobRenderer.h"

#include "toolkit/knob/KnobBody.h"
#include "toolkit/knob/KnobLayers.h"
#include "toolkit/knob/KnobMetrics.h"
#include "toolkit/style/Palette.h"
#include "toolkit/style/Style.h"

#include <cmath>

namespace tw
{

namespace
{
// Knob colours beyond the shared palette.
constexpr juce::uint32 smallKnobArc = 0xffc6a57a;
constexpr juce::uint32 varyGreen = 0xff8fb88d;
constexpr juce::uint32 outerRimLight = 0xe66a625a;
constexpr juce::uint32 capTop = 0xff3d3a37;
constexpr juce::uint32 capMiddle = 0xff2a2826;
constexpr juce::uint32 capEdge = 0xff0e0d0d;

constexpr float knobDesignDiameter = 60.0f; // the large knob: every radius is in 1/60 of the knob
// Radii in knob units. The VARY ring clears the value arc's glow: at u = 1 the glow's widest pass
// reaches 25.2 + 2.64 = 27.84, while the VARY track's inner edge sits at 29.2 - 0.8 = 28.4.
constexpr float bodyRadius = 22.5f;
constexpr float trackRadius = 25.2f;
constexpr float varyRadius = 29.2f;
constexpr float readableMinimumSpan = 0.13962634f; // 8 degrees

juce::Colour knobColour (juce::uint32 argb) { return juce::Colour (argb); }

// Angle 0 points to twelve o'clock and grows clockwise, with y growing downwards: an angle of pi/2
// at radius r gives (centre.x + r, centre.y).
juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

juce::Rectangle<float> circleBounds (juce::Point<float> centre, float radius)
{
    return { centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius };
}

void fillCircle (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    g.fillEllipse (circleBounds (centre, radius));
}

void strokeCircle (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness)
{
    g.drawEllipse (circleBounds (centre, radius), thickness);
}

// A straight segment along the ray at the angle, from the radius from out to the radius to.
void strokeRadial (juce::Graphics& g, juce::Point<float> centre, float from, float to, float angle,
                   const juce::PathStrokeType& stroke)
{
    juce::Path line;
    line.startNewSubPath (onCircle (centre, from, angle));
    line.lineTo (onCircle (centre, to, angle));
    g.strokePath (line, stroke);
}

void strokeArcWith (juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to,
                    const juce::PathStrokeType& stroke)
{
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, stroke);
}

/** The ring segment that an arc of this thickness covers, with square ends. */
juce::Path arcBand (juce::Point<float> centre, float radius, float thickness, float from, float to)
{
    // The inner radius is held at 0, so a thickness over twice the radius still gives a valid
    // path. The outer arc runs from -> to, and the inner arc runs back to -> from on the same
    // subpath. This makes the joins between them radial straight edges, and closing the subpath
    // gives a filled ring segment.
    const auto outer = radius + thickness / 2.0f, inner = juce::jmax (0.0f, radius - thickness / 2.0f);
    juce::Path band;
    band.addCentredArc (centre.x, centre.y, outer, outer, 0.0f, from, to, true);
    band.addCentredArc (centre.x, centre.y, inner, inner, 0.0f, to, from, false);
    band.closeSubPath();
    return band;
}

/** The sweep of a knob, which JUCE allows to run backwards (start after end). */
struct Sweep
{
    float start, end;

    // Signed width; angleOf(0) is start and angleOf(1) is end in either direction, and clamp
    // orders its bounds so it also works on a reversed sweep. For example, start 2.4 and end -2.4
    // give width -4.8 and angleOf(0.25) = 1.2.
    float angleOf (float proportion) const { return start + (end - start) * proportion; }
    float clamp (float angle) const { return juce::jlimit (juce::jmin (start, end), juce::jmax (start, end), angle); }
    float width() const { return end - start; }
};

bool showsVary (const KnobState& state)
{
    // A range under 0.0005 of the travel counts as none. In that case there is no VARY track,
    // range or live dot.
    return state.varyRange > 0.0005f;
}

float varyThickness (float u)
{
    // At least 1.2, so a small knob keeps a visible line: u = 0.5 gives 0.8, which is raised to
    // 1.2.
    return juce::jmax (1.6f * u, 1.2f);
}

juce::Colour valueArcColour (const KnobState& state, int role)
{
    // Colour priority: bypassed dims the arc whatever else is set, then an explicit arc colour
    // applies, then the role decides: knobGlow for role 0, and smallKnobArc at 85 % for every
    // other role.
    auto colour = state.bypassed ? knobColour (palette::dimText)
                : state.arcColour ? *state.arcColour
                : role == 0 ? knobColour (palette::knobGlow)
                            : knobColour (smallKnobArc).withAlpha (0.85f);

    // Pressed brightens more than hovered, and pressed wins when both are set.
    if (state.pressed)
        return colour.brighter (0.15f);
    return state.hovered ? colour.brighter (0.08f) : colour;
}

void drawTicksAndDefault (juce::Graphics& g, juce::Point<float> c, float u, float line, const KnobState& state,
                          const Sweep& sweep)
{
    // An end tick within 0.05 rad of the default angle is left out, so the default dot is never
    // drawn over a tick.
    const auto defaultAngle = sweep.angleOf (state.defaultPosition);
    g.setColour (state.hovered ? knobColour (palette::mutedText) : knobColour (palette::dimText).withAlpha (0.7f));

    for (const auto angle : { sweep.start, sweep.end })
        if (std::abs (angle - defaultAngle) >= 0.05f)
            strokeRadial (g, c, 27.0f * u, 28.0f * u, angle,
                          { juce::jmax (u, line), juce::PathStrokeType::curved, juce::PathStrokeType::butt });

    // The dot's diameter is at least 1.8. Centring it at 26.4u + d/2 keeps its inner edge at 26.4u
    // whatever its size.
    const auto d = juce::jmax (2.3f * u, 1.8f);
    const auto warm = knobColour (palette::warmHighlight);
    // At the default value the dot is half warm, half text colour; elsewhere it is warm at 45 %.
    g.setColour (state.atDefault ? warm.interpolatedWith (knobColour (palette::text), 0.5f) : warm.withAlpha (0.45f));
    fillCircle (g, onCircle (c, 26.4f * u + d / 2.0f, defaultAngle), d / 2.0f);
}

/** The value arc's glow: five passes over the arc, 1.2 to 2.2 times its thickness, each in the
    colour at the alpha. Where n passes overlap they add up to 1 - (1 - alpha)^n, so one band
    filled with a radial gradient that steps at each pass's edge (softened over a pixel, as an
    edge is) draws the same glow in one go. */
void drawArcGlow (juce::Graphics& g, juce::Point<float> c, float radius, float thickness, float from, float to,
                  juce::Colour colour, float alpha)
{
    if (std::abs (to - from) < 0.001f)
        return;

    constexpr int passes = 5;
    // For k = 0..4, halfWidth gives pass widths of 1.2, 1.45, 1.7, 1.95 and 2.2 times the
    // thickness.
    const auto halfWidth = [&] (int k) { return thickness * (1.2f + 0.25f * (float) k) / 2.0f; };
    const auto outer = radius + halfWidth (passes - 1);
    const auto soft = 0.5f / pixelScale (g);
    // layered(n) is n passes overlaid. With alpha 0.06 the five-pass core reaches 1 - 0.94^5,
    // about 0.27, and layered(0) is fully transparent.
    const auto layered = [&] (int n) { return colour.withAlpha (1.0f - std::pow (1.0f - alpha, (float) n)); };

    // A radial gradient from the knob centre out to the widest pass's outer edge, so each stop's
    // position is a radius over outer.
    juce::ColourGradient glow (layered (0), c, layered (0), c.translated (outer, 0.0f), true);
    const auto stepAt = [&] (float r, int inside, int outside)
    {
        // Each step spans soft on either side of a pass edge, clamped into the gradient's 0..1
        // range.
        glow.addColour (juce::jlimit (0.0, 1.0, (double) ((r - soft) / outer)), layered (inside));
        glow.addColour (juce::jlimit (0.0, 1.0, (double) ((r + soft) / outer)), layered (outside));
    };

    // Walking outwards, each pass's inner edge adds one layer (0 up to 5), then each outer edge
    // removes one (5 back to 0).
    for (int k = passes - 1; k >= 0; --k)
        stepAt (radius - halfWidth (k), passes - 1 - k, passes - k);
    for (int k = 0; k < passes; ++k)
        stepAt (radius + halfWidth (k), passes - k, passes - 1 - k);

    g.setGradientFill (glow);
    // Only the widest pass's band is filled, between the ordered angles, so the gradient never
    // shows beyond the glow.
    g.fillPath (arcBand (c, radius, 2.0f * halfWidth (passes - 1), juce::jmin (from, to), juce::jmax (from, to)));
}

void drawValueArc (juce::Graphics& g, juce::Point<float> c, float u, const KnobState& state, int role,
                   const Sweep& sweep)
{
    // No arc is drawn when the value is within 0.002 of the origin, which for a bipolar knob is
    // the proportion of 0.
    if (std::abs (state.position - state.origin) <= 0.002f)
        return;

    const auto colour = valueArcColour (state, role);
    const auto from = sweep.angleOf (state.origin);
    const auto v = sweep.angleOf (state.position);
    // The band is 2.4u, the same as the track in drawKnobFace, and both passes below draw at 0.85
    // of it.
    const auto radius = trackRadius * u, thickness = 2.4f * u;

    // A bypassed knob gets no glow, and role 0 glows at twice the alpha of the other roles.
    if (! state.bypassed)
        drawArcGlow (g, c, radius, thickness, from, v, colour, role == 0 ? 0.06f : 0.03f);

    const auto light = knobColour (palette::text);
    strokeArcSpan (g, c, radius, thickness, from, v, colour, 0.85f);
    // The last 35 % of the arc towards the value is overdrawn lighter: with origin -2.4 and value
    // 0.6, the span -0.45 to 0.6 is lit.
    strokeArcSpan (g, c, radius, thickness, v - 0.35f * (v - from), v,
                   colour.interpolatedWith (light, 0.25f).withAlpha (0.6f), 0.85f);

    g.setColour (colour.interpolatedWith (light, 0.6f));
    fillCircle (g, onCircle (c, radius, v), 1.2f * u);
}

void drawVaryRange (juce::Graphics& g, juce::Point<float> c, float u, const KnobState& state, const Sweep& sweep)
{
    if (! showsVary (state))
        return;

    const auto radius = varyRadius * u, thickness = varyThickness (u);
    const auto green = knobColour (varyGreen);
    // Offsets from the position are clamped to the travel before becoming angles: position 0.9
    // with range 0.2 spans 0.7 to 1.0, not 1.1.
    const auto at = [&] (float offset) { return sweep.angleOf (juce::jlimit (0.0f, 1.0f, state.position + offset)); };

    const auto low = at (-state.varyRange), high = at (state.varyRange);
    // A faint halo 2.2 times the thickness goes down first, then the line itself, at half strength
    // when disabled.
    strokeArcSpan (g, c, radius, thickness, low, high, green.withAlpha (0.18f), 2.2f);
    strokeArcSpan (g, c, radius, thickness, low, high, green.withAlpha (state.enabled ? 1.0f : 0.5f), 1.0f);

    g.setColour (green.brighter (0.6f));
    // The live dot sits varyLive times the range away from the position and is clamped the same
    // way, so -1 and 1 land on the range's drawn ends.
    fillCircle (g, onCircle (c, radius, at (state.varyLive * state.varyRange)), 1.5f * u);
}

/** Where the modulation ring lies: its radius, thickness and angles, and its dot's centre and
    radius. */
struct ModulationRing
{
    float radius, thickness, from, to;
    juce::Point<float> dot;
    float dotRadius;
};

ModulationRing modulationRing (juce::Point<float> c, float u, float size, const KnobState::Modulation& mod,
                               float position, const Sweep& sweep)
{
    const auto v = sweep.angleOf (position);
    // By default the ring runs at the VARY radius, from the value's angle over depth times the
    // sweep's signed width, clamped into the sweep; a negative depth runs against the sweep.
    ModulationRing ring { varyRadius * u, 1.6f * u, v, sweep.clamp (v + sweep.width() * mod.depth), {}, 1.2f * u };

    if (mod.readable)
    {
        ring.thickness = juce::jmax (2.6f * u, 2.0f);
        // A readable ring is at least 2 thick. It is pulled in so its outer edge stays within half
        // the knob's size, and it never lies past 29u.
        ring.radius = juce::jmin (size / 2.0f - ring.thickness / 2.0f, 29.0f * u);

        // A shallow modulation still shows as a readable sliver of at least 8 degrees.
        const auto low = juce::jmin (sweep.start, sweep.end), high = juce::jmax (sweep.start, sweep.end);
        const auto span = std::abs (ring.to - ring.from);
        // The minimum can never exceed the sweep itself.
        const auto minimum = juce::jmin (readableMinimumSpan, high - low);

        if (span > 0.00001f && span < minimum)
        {
            // The sliver is widened about the span's midpoint, then slid to stay inside the sweep.
            // For a sweep of ±2.356 and a span of 2.30..2.35, the start 2.255 is capped at 2.356 -
            // 0.1396 = 2.2166, giving 2.2166..2.356.
            auto start = (ring.from + ring.to) / 2.0f - minimum / 2.0f;
            start = start < low ? low : juce::jmin (high - minimum, start);
            ring.from = start;
            ring.to = start + minimum;
        }
    }

    // The dot follows the unwidened depth times value, so a widened sliver can reach beyond it;
    // only the dot's radius follows the readable ring.
    ring.dot = onCircle (c, ring.radius, sweep.clamp (v + sweep.width() * mod.depth * mod.value));
    return ring;
}

void drawModulation (juce::Graphics& g, juce::Point<float> c, float u, float size, const KnobState& state,
                     const Sweep& sweep)
{
    // There is no ring unless readKnobState found a modDepth property.
    if (! state.modulation)
        return;

    const auto ring = modulationRing (c, u, size, *state.modulation, state.position, sweep);
    strokeArcSpan (g, c, ring.radius, ring.thickness, ring.from, ring.to, state.modulation->colour, 1.0f);

    g.setColour (knobColour (palette::text));
    fillCircle (g, ring.dot, ring.dotRadius);
}

/** A cached layer, drawn over the knob's square. An image is drawn at the opacity of the current
    colour, which the previous step left translucent. */
void drawLayer (juce::Graphics& g, const juce::Image& layer, juce::Point<float> c, float size)
{
    g.setOpacity (1.0f);
    // The picture, whatever its pixel size, is drawn into the size × size square centred on the
    // knob.
    g.drawImage (layer, juce::Rectangle<float> (size, size).withCentre (c));
}

void drawPointer (juce::Graphics& g, juce::Point<float> c, float u, const KnobState& state, const Sweep& sweep)
{
    // A dark copy, wider and dropped by 0.7u, is drawn first as the pointer's shadow. The pointer
    // itself runs from 8u to 17.6u on the value's angle and is dimmed when disabled.
    const auto v = sweep.angleOf (state.position);

    g.setColour (knobColour (palette::black).withAlpha (0.7f));
    strokeRadial (g, c.translated (0.0f, 0.7f * u), 8.0f * u, 17.6f * u, v,
                  { juce::jmax (3.0f * u, 1.6f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded });

    g.setColour (knobColour (state.enabled ? palette::knobHighlight : palette::dimText));
    strokeRadial (g, c, 8.0f * u, 17.6f * u, v,
                  { juce::jmax (2.0f * u, 1.2f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
}

void drawFocusRing (juce::Graphics& g, juce::Point<float> c, float u, float line)
{
    // A radius of 30u - w/2 puts the ring's outer edge at 30u, the knob's half-size, so the ring
    // stays inside the area; its width is at least the hairline.
    const auto w = juce::jmax (u, line);
    g.setColour (knobColour (palette::copper).withAlpha (0.85f));
    strokeCircle (g, c, 30.0f * u - w / 2.0f, w);
}

void drawBodyRims (juce::Graphics& g, juce::Point<float> c, float u, bool small)
{
    const auto black = knobColour (palette::black);
    const auto corner = [&] (float k) { return c.translated (k * u, k * u); };

    // The outer rim is lit from the top left towards a dark bottom right; corner(k) offsets the
    // centre by k units on both axes.
    g.setGradientFill ({ knobColour (outerRimLight), corner (-15.75f), black.withAlpha ((juce::uint8) 0xcc), corner (15.75f), false });
    strokeCircle (g, c, 21.9f * u, juce::jmax (1.3f * u, 0.9f));

    // The inner dark rim is clear at the upper left and nearly opaque towards the lower right.
    g.setGradientFill ({ black.withAlpha (0.0f), corner (-4.5f), black.withAlpha ((juce::uint8) 0xeb), corner (13.5f), false });
    strokeCircle (g, c, 21.6f * u, juce::jmax (1.8f * u, 1.0f));

    // A shadow band from a little above three o'clock round the bottom to below nine, darkest at the bottom.
    const juce::PathStrokeType band (juce::jmax (2.4f * u, 1.2f), juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    constexpr auto pi = juce::MathConstants<float>::pi;
    for (int i = 0; i < 12; ++i)
    {
        // Twelve segments cover 0.4pi to 1.45pi. Their alpha follows a sine, from about 0.43 at
        // the two ends to about 0.95 in the middle two.
        g.setColour (black.withAlpha (0.35f + 0.6f * std::sin (pi * ((float) i + 0.5f) / 12.0f)));
        strokeArcWith (g, c, 21.6f * u, pi * (0.4f + 1.05f * (float) i / 12.0f),
                       pi * (0.4f + 1.05f * (float) (i + 1) / 12.0f), band);
    }

    const auto white = knobColour (palette::white);
    // The edge light fades from the top left to just past the centre, and is stronger on the small
    // body.
    const auto light = knobColour (palette::warmHighlight).interpolatedWith (white, 0.4f).withAlpha (small ? 0.85f : 0.7f);
    g.setGradientFill ({ light, corner (-15.75f), white.withAlpha (0.0f), corner (3.375f), false });
    strokeCircle (g, c, 22.2f * u, juce::jmax (0.7f * u, 0.7f));
}

void drawBodyCap (juce::Graphics& g, juce::Point<float> c, float u, bool small, bool lit)
{
    const auto white = knobColour (palette::white);
    const auto black = knobColour (palette::black);

    // Every fill below is the cap circle itself, and the small body's highlight lies well inside it,
    // so none of it needs a clip.
    const auto rc = 20.7f * u;
    // The cap radius is 20.7u. A radial glow starts up and to the left of the centre and becomes
    // transparent at 1.45 radii.
    const juce::Point<float> glowCentre (c.x - 0.4f * rc, c.y - 0.5f * rc);
    juce::ColourGradient glow (knobColour (capTop).withAlpha (small ? 0.95f : 0.85f), glowCentre,
                               knobColour (capEdge).withAlpha (0.0f), glowCentre.translated (1.45f * rc, 0.0f), true);
    glow.addColour (0.45, knobColour (capMiddle).withAlpha ((juce::uint8) 0x73));
    g.setGradientFill (glow);
    fillCircle (g, c, rc);

    // A linear shade over the glow, darkening towards the lower right.
    g.setGradientFill ({ black.withAlpha (0.0f), c, black.withAlpha ((juce::uint8) 0x8c), c.translated (0.35f * rc, rc), false });
    fillCircle (g, c, rc);

    if (small)
    {
        g.setColour (white.withAlpha ((juce::uint8) 0x40));
        // The small body gets a white highlight arc at 0.82 of the cap radius, round the left side
        // towards the top.
        strokeArcWith (g, c, 0.82f * rc, -2.3f, -0.35f,
                       { juce::jmax (0.16f * rc, 0.8f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
    }

    if (lit)
    {
        // Lit adds a faint white wash over the whole cap.
        g.setColour (white.withAlpha ((juce::uint8) 0x0d));
        fillCircle (g, c, rc);
    }
}
} // namespace

void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness,
                float fromAngle, float toAngle, juce::Colour colour)
{
    // An arc stroked with butt ends is the band between two arcs: filling that band draws the
    // same pixels without building the stroke, which is most of what a knob costs.
    g.setColour (colour);
    g.fillPath (arcBand (centre, radius, thickness, fromAngle, toAngle));
}

void strokeArcSpan (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness,
                    float fromAngle, float toAngle, juce::Colour colour, float factor)
{
    // Spans under 0.001 rad are skipped, and the angles are ordered before the band is filled.
    if (std::abs (toAngle - fromAngle) < 0.001f)
        return;

    strokeArc (g, centre, radius, thickness * factor, juce::jmin (fromAngle, toAngle), juce::jmax (fromAngle, toAngle),
               colour);
}

void drawKnobFace (juce::Graphics& g, juce::Point<float> centre, float unit, float startAngle, float endAngle,
                   bool varyTrack)
{
    const auto c = centre;
    const auto u = unit;
    const Sweep sweep { startAngle, endAngle };

    const auto black = knobColour (palette::black);
    // The well under the body, darker towards the bottom.
    const auto well = 23.4f * u;
    g.setGradientFill (juce::ColourGradient::vertical (black.withAlpha (0.2f), c.y - well, black.withAlpha (0.55f), c.y + well));
    fillCircle (g, c, well);

    const juce::Point<float> shadowCentre (c.x + 0.9f * u, c.y + 2.2f * u);
    const auto shadowRadius = trackRadius * u;
    // The drop shadow is offset down and right. It fades from 0.85 black at its centre, through
    // 0.6 at 80 %, to clear at the track radius.
    juce::ColourGradient shadow (black.withAlpha (0.85f), shadowCentre, black.withAlpha (0.0f),
                                 shadowCentre.translated (shadowRadius, 0.0f), true);
    shadow.addColour (0.8, black.withAlpha (0.6f));
    g.setGradientFill (shadow);
    fillCircle (g, shadowCentre, shadowRadius);

    g.setColour (knobColour (palette::white).withAlpha (0.05f));
    // A faint glint along the well's edge, from the lower left over the top to the upper right.
    strokeArcWith (g, c, well, -2.2f, 0.6f,
                   { juce::jmax (0.7f * u, 0.6f), juce::PathStrokeType::mitered, juce::PathStrokeType::butt });

    // The track is drawn in four layers over the whole sweep: a dark bed 3.48u wide, a faint light
    // line along its outer edge at 27.072u, the 2.4u track, and a shadow over the track's inner
    // edge at 24.48u.
    strokeArc (g, c, trackRadius * u, 3.48f * u, sweep.start, sweep.end, black.withAlpha (0.55f));
    strokeArc (g, c, 27.072f * u, juce::jmax (0.6f * u, 0.6f), sweep.start, sweep.end,
               knobColour (palette::white).withAlpha (0.06f));
    strokeArc (g, c, trackRadius * u, 2.4f * u, sweep.start, sweep.end, knobColour (palette::knobTrack));
    strokeArc (g, c, 24.48f * u, 0.96f * u, sweep.start, sweep.end, black.withAlpha (0.16f));

    // The VARY track lies outside the value arc and its glow, which the knob draws after the face.
    if (varyTrack)
        strokeArc (g, c, varyRadius * u, varyThickness (u), sweep.start, sweep.end,
                   knobColour (palette::white).withAlpha (0.07f));
}

void drawKnobBody (juce::Graphics& g, juce::Point<float> centre, float unit, bool lit)
{
    const auto u = unit;
    const auto physicalScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The body picture is requested at the knob's full 60-unit diameter in physical pixels: u = 1
    // at a scale of 2 asks for 120 pixels.
    const auto picture = knobBody (juce::roundToInt (knobDesignDiameter * u * physicalScale));

    g.setColour (knobColour (palette::black).withAlpha ((juce::uint8) 0xa6));
    // A soft shadow disc under the body, dropped by 1.3u.
    fillCircle (g, centre.translated (0.0f, 1.3f * u), 23.4f * u);

    // Without a valid picture, the rims and cap are still drawn over the shadow.
    if (picture.isValid())
    {
        // The saved state limits the resampling quality and opacity to this picture.
        juce::Graphics::ScopedSaveState state (g);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.setOpacity (1.0f);
        g.drawImage (picture, circleBounds (centre, 30.0f * u));
    }

    // The body counts as small below a radius of 13, that is, on a knob less than about 34.7
    // across.
    const auto small = bodyRadius * u < 13.0f;
    drawBodyRims (g, centre, u, small);
    drawBodyCap (g, centre, u, small, lit);
}

juce::Rectangle<float> modulationDotBounds (juce::Rectangle<float> area, const KnobState& state)
{
    const auto size = juce::jmin (area.getWidth(), area.getHeight());
    const auto u = size / knobDesignDiameter;
    // Uses the same size, unit, cutoff and sweep as drawKnob, so the bounds are empty exactly when
    // drawKnob draws no modulation dot.
    if (! state.modulation || u <= 0.05f)
        return {};

    const auto ring = modulationRing (area.getCentre(), u, size, *state.modulation, state.position,
                                      { state.startAngle, state.endAngle });
    return circleBounds (ring.dot, ring.dotRadius);
}

void drawKnob (juce::Graphics& g, juce::Rectangle<float> area, const KnobState& state, int role)
{
    const auto size = juce::jmin (area.getWidth(), area.getHeight());
    const auto u = size / knobDesignDiameter;

    // At u ≤ 0.05, a side of 3 or less, nothing is drawn.
    if (u <= 0.05f)
        return;

    // The hairline is derived from the size over the role's design diameter.
    const auto line = hairline (g, size / knobMetrics (role).diameter);
    const auto c = area.getCentre();
    const Sweep sweep { state.startAngle, state.endAngle };

    // The saved state restores colour and opacity after all the passes; the transparency layer
    // opened below is ended before it goes out of scope.
    juce::Graphics::ScopedSaveState saved (g);

    if (! state.enabled)
        g.beginTransparencyLayer (0.45f);

    // The cached layers are looked up by physical pixel size as well as logical size.
    const auto pixels = juce::roundToInt (size * g.getInternalContext().getPhysicalPixelScaleFactor());
    auto& layers = knobLayers();

    // Order matters: the face is drawn over the ticks, the body over the face and ring passes, and
    // the pointer and focus ring over the body.
    drawTicksAndDefault (g, c, u, line, state, sweep);
    drawLayer (g, layers.face (size, pixels, sweep.start, sweep.end, showsVary (state)), c, size);
    drawValueArc (g, c, u, state, role, sweep);
    drawVaryRange (g, c, u, state, sweep);
    drawModulation (g, c, u, size, state, sweep);
    // The lit body picture is used only while the knob is hovered and enabled.
    drawLayer (g, layers.body (size, pixels, state.hovered && state.enabled), c, size);
    drawPointer (g, c, u, state, sweep);

    if (state.focused)
        drawFocusRing (g, c, u, line);

    if (! state.enabled)
        g.endTransparencyLayer();
}

} // namespace tw
