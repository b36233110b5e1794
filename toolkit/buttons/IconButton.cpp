/*
 * Draws a button as a vector icon chosen by its kind. paintButton fits a centred square into the
 * bounds and may paint a round pill behind it. It picks the colour from the toggle, hover and
 * enabled state and from the background, then hands paintIcon a box, a colour and a stroke width.
 * paintIcon builds each kind's shape from helper paths measured in the box's Frame terms, so every
 * icon scales with the button.
 */
#include "toolkit/buttons/IconButton.h"

#include "toolkit/style/Palette.h"
#include "toolkit/style/Style.h"

namespace tw
{

namespace
{
// Half a turn; named for this file alone, since the unity batches share file-scope names.
constexpr float iconHalfTurn = juce::MathConstants<float>::pi;

/** Icon drawing in the box's own terms: origin, size, half size and centre. */
struct Frame
{
    // Derived from the box's width alone; paintButton always passes a square box, so the height is
    // the same.
    explicit Frame (juce::Rectangle<float> box)
        : bx (box.getX()), by (box.getY()), bs (box.getWidth()), half (bs / 2.0f),
          cx (box.getCentreX()), cy (box.getCentreY()) {}

    float bx, by, bs, half, cx, cy;
};

// d is +1 for undo and −1 for redo, mirroring the shape. The arc runs from −d quarter turns to d
// times 0.55 half turns, around a point just below the centre.
juce::Path arrowArc (const Frame& f, float d)
{
    juce::Path path;
    path.addCentredArc (f.cx, f.cy + 0.15f * f.half, 0.75f * f.half, 0.75f * f.half, 0.0f,
                        -d * iconHalfTurn / 2.0f, d * 0.55f * iconHalfTurn, true);
    return path;
}

juce::Path arrowHead (const Frame& f, float d)
{
    // The head sits at the arc's starting end, on the left for undo and the right for redo, and
    // points downward.
    const auto ax = f.cx - d * 0.75f * f.half;
    const auto ay = f.cy + 0.15f * f.half;
    juce::Path path;
    path.addTriangle (ax - 0.32f * f.half, ay - 0.05f * f.half,
                      ax + 0.32f * f.half, ay - 0.05f * f.half,
                      ax, ay + 0.38f * f.half);
    return path;
}

juce::Path chevron (const Frame& f, int kind)
{
    const auto k = 0.42f * f.half;
    // Indexed by kind minus chevronUp, so this requires one of the four chevron kinds, numbered
    // consecutively from chevronUp.
    const juce::Point<float> directions[] = { { -k, 0.0f }, { k, 0.0f }, { 0.0f, -k }, { 0.0f, k } };
    const auto a = directions[kind - IconButton::chevronUp].x;
    const auto b = directions[kind - IconButton::chevronUp].y;

    juce::Path path;
    // For the entry (−k, 0), the path runs from (cx + k, cy + k/2) up to the tip (cx, cy − k/2)
    // and down to (cx − k, cy + k/2), an upward chevron.
    path.startNewSubPath (f.cx - b / 2.0f - a, f.cy - a / 2.0f - b);
    path.lineTo (f.cx + b / 2.0f, f.cy + a / 2.0f);
    path.lineTo (f.cx - b / 2.0f + a, f.cy - a / 2.0f + b);
    return path;
}

juce::Path folderOutline (const Frame& f)
{
    juce::Path path;
    path.startNewSubPath (f.bx, f.by + 0.3f * f.half);
    path.lineTo (f.bx + 0.7f * f.half, f.by + 0.3f * f.half);
    path.lineTo (f.bx + 0.9f * f.half, f.by + 0.55f * f.half);
    path.lineTo (f.bx + f.bs, f.by + 0.55f * f.half);
    path.lineTo (f.bx + f.bs, f.by + f.bs - 0.2f * f.half);
    path.lineTo (f.bx, f.by + f.bs - 0.2f * f.half);
    path.closeSubPath();
    return path;
}

/** Two strokes through the centre: upright (plus) or diagonal (close). */
juce::Path cross (const Frame& f, float reach, bool diagonal)
{
    // Without diagonal, dy is 0 and the strokes are horizontal and vertical. With it, they join
    // the opposite corners of a square reaching `reach` from the centre.
    const auto dy = diagonal ? reach : 0.0f;
    juce::Path path;
    path.startNewSubPath (f.cx - reach, f.cy - dy);
    path.lineTo (f.cx + reach, f.cy + dy);
    path.startNewSubPath (diagonal ? f.cx + reach : f.cx, f.cy - reach);
    path.lineTo (diagonal ? f.cx - reach : f.cx, f.cy + reach);
    return path;
}

juce::Path powerSymbol (const Frame& f)
{
    juce::Path path;
    // Angles run clockwise from the top, so the ring leaves a gap of 0.44 half turns centred at
    // the top, and the upright stroke rises through it.
    path.addCentredArc (f.cx, f.cy + 0.08f * f.half, 0.78f * f.half, 0.78f * f.half, 0.0f,
                        0.22f * iconHalfTurn, 1.78f * iconHalfTurn, true);
    path.startNewSubPath (f.cx, f.cy - 0.95f * f.half);
    path.lineTo (f.cx, f.cy - 0.1f * f.half);
    return path;
}

juce::Rectangle<float> dot (float cx, float cy, float diameter)
{
    return { cx - diameter / 2.0f, cy - diameter / 2.0f, diameter, diameter };
}
} // namespace

IconButton::IconButton (const juce::String& name, int iconKind) : juce::Button (name), kind (iconKind)
{
}

juce::Colour IconButton::iconColour (bool highlighted) const
{
    // A toggled-on button is drawn as if hovered.
    const auto lit = getToggleState() || highlighted;

    if (isOnDark (this))
    {
        if (! isEnabled())
            return juce::Colour (palette::secondaryText).withAlpha ((juce::uint8) 0x66);
        return juce::Colour (lit ? palette::white : palette::text);
    }

    if (! isEnabled())
        return juce::Colour (palette::dimText).withAlpha ((juce::uint8) 0x80);
    return juce::Colour (lit ? palette::text : palette::captionText);
}

void IconButton::paintPill (juce::Graphics& g, juce::Rectangle<float> square, bool highlighted, bool down) const
{
    // The pill is inset one pixel on each side; s is clamped at 0 so a tiny button gets an empty
    // ellipse rather than a negative size.
    const auto s = juce::jmax (square.getWidth() - 2.0f, 0.0f);
    const juce::Rectangle<float> pill (square.getX() + 1.0f, square.getY() + 1.0f, s, s);

    // A translucent black copy one pixel lower shows as a shadow beneath the gradient.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x52));
    g.fillEllipse (pill.translated (0.0f, 1.0f));

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (down ? palette::iconPressedTop : palette::iconTop),
                                                       pill.getY(),
                                                       juce::Colour (down ? palette::iconPressedBottom : palette::iconBottom),
                                                       pill.getBottom()));
    g.fillEllipse (pill);

    g.setColour (juce::Colour (highlighted ? palette::dimmed : palette::outline));
    g.drawEllipse (pill.reduced (0.5f), 1.0f);
}

void IconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto side = juce::jmin (bounds.getWidth(), bounds.getHeight());
    const auto square = juce::Rectangle<float> (side, side).withCentre (bounds.getCentre());

    auto box = square.reduced (0.22f * side);
    // The pill needs a light background, a side above 20.5 px and the twIconPill property. It then
    // shrinks the icon box by another 5% of the side each way: a 40 px side gives a 22.4 px box,
    // or 18.4 px with the pill.
    const auto pill = ! isOnDark (this) && side > 20.5f && (bool) getProperties().getWithDefault ("twIconPill", false);

    if (pill)
    {
        paintPill (g, square, highlighted, down);
        box = box.reduced (0.05f * side);
    }

    if (down)
        box = box.translated (0.0f, 0.5f);

    // The stroke is 7.5% of the side but at least 1.2 px: a 40 px button gets 3 px, a 12 px one
    // 1.2 px.
    paintIcon (g, { box, iconColour (highlighted), juce::jmax (0.075f * side, 1.2f) });
}

void IconButton::paintIcon (juce::Graphics& g, const IconBox& icon) const
{
    const Frame f (icon.box);
    const auto t = icon.stroke;
    const juce::PathStrokeType stroke (t, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const auto strokeWith = [&] (const juce::Path& path) { g.strokePath (path, stroke); };

    g.setColour (icon.colour);

    switch (kind)
    {
        case undo:
        case redo:
        {
            const auto d = kind == undo ? 1.0f : -1.0f;
            strokeWith (arrowArc (f, d));
            g.fillPath (arrowHead (f, d));
            break;
        }
        case chevronUp:
        case chevronDown:
        case chevronLeft:
        case chevronRight:
            strokeWith (chevron (f, kind));
            break;
        case save:
        {
            // An outline inset by a tenth of the half side, a filled bar over the middle half of
            // its top edge, and an open rectangle on its bottom edge drawn at 0.8 of the stroke.
            // All sizes follow the width.
            const auto r = icon.box.reduced (0.1f * f.half);
            juce::Path outline;
            outline.addRoundedRectangle (r, 0.15f * f.half);
            strokeWith (outline);
            g.fillRect (r.getX() + 0.25f * r.getWidth(), r.getY(), 0.5f * r.getWidth(), 0.3f * r.getWidth());
            g.drawRect (juce::Rectangle<float> (r.getX() + 0.22f * r.getWidth(), r.getY() + 0.55f * r.getWidth(),
                                                0.56f * r.getWidth(), 0.45f * r.getWidth()),
                        0.8f * t);
            break;
        }
        case dice:
        {
            juce::Path outline;
            outline.addRoundedRectangle (icon.box.reduced (0.08f * f.half), 0.28f * f.half);
            strokeWith (outline);
            // Dots are at least 2.2 px across so they stay visible on small buttons; the three lie
            // on the diagonal from top left to bottom right.
            const auto diameter = juce::jmax (0.3f * f.half, 2.2f);
            const auto offset = 0.42f * f.half;
            g.fillEllipse (dot (f.cx, f.cy, diameter));
            g.fillEllipse (dot (f.cx - offset, f.cy - offset, diameter));
            g.fillEllipse (dot (f.cx + offset, f.cy + offset, diameter));
            break;
        }
        case info:
        {
            juce::Path circle;
            circle.addEllipse (icon.box.reduced (0.05f * f.half));
            strokeWith (circle);
            // A bar one stroke wide from just above the centre downward, with a dot above it.
            g.fillRect (f.cx - t / 2.0f, f.cy - 0.1f * f.half, t, 0.6f * f.half);
            g.fillEllipse (dot (f.cx, f.cy - 0.4f * f.half, 1.4f * t));
            break;
        }
        case power:
            strokeWith (powerSymbol (f));
            break;
        case folder:
            strokeWith (folderOutline (f));
            break;
        case plus:
            strokeWith (cross (f, 0.7f * f.half, false));
            break;
        case close:
            strokeWith (cross (f, 0.55f * f.half, true));
            break;
        // A kind with no case paints nothing.
        default:
            break;
    }
}

} // namespace tw
