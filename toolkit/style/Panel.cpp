/*
 * Paints the toolkit's panel chrome: the raised section panel and its title, the titled tab of a
 * pane inside a section, and the sunken scope background. Each drawing function builds its look in
 * layers, in order: shadow, body fill, a sheen clipped to the rounded shape, outlines and then
 * text. Every size is a multiple of the caller's unit `s`. The file-local helpers supply frame
 * widths that stay at least one physical pixel, rectangles whose size cannot go negative, and
 * single gradient fills. drawPanel draws its title through drawPanelTitle, which gets its font
 * from panelTitleFont, so a title is measured and drawn with the same font.
 */
#include "toolkit/style/Panel.h"

#include "toolkit/style/Fonts.h"
#include "toolkit/style/Palette.h"
#include "toolkit/style/Style.h"
#include "toolkit/style/TextLine.h"

namespace tw
{

namespace
{
const juce::Colour black (palette::black);
const juce::Colour white (palette::white);
const juce::Colour warmHighlight (palette::warmHighlight);

/** Frame lines: three quarters of a unit, but never thinner than one physical pixel. */
float frameWidth (const juce::Graphics& g, float s)
{
    // With s = 1, a scale of 2 gives max(0.75, 0.5) = 0.75 and a scale of 1 gives max(0.75, 1) =
    // 1.
    return juce::jmax (0.75f * s, 1.0f / pixelScale (g));
}

juce::Path rounded (juce::Rectangle<float> area, float radius)
{
    juce::Path path;
    path.addRoundedRectangle (area, radius);
    return path;
}

juce::Rectangle<float> clampedRect (float x, float y, float w, float h)
{
    // Insets such as w - 2r go below zero on narrow areas (w = 10, r = 9 gives -8), so the size is
    // clamped to 0 and nothing is drawn.
    return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) };
}

void fillVertical (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour top, float topY,
                   juce::Colour bottom, float bottomY)
{
    g.setGradientFill (juce::ColourGradient::vertical (top, topY, bottom, bottomY));
    g.fillRect (area);
}

void fillHorizontal (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour left, float leftX,
                     juce::Colour right, float rightX)
{
    g.setGradientFill (juce::ColourGradient::horizontal (left, leftX, right, rightX));
    g.fillRect (area);
}
} // namespace

void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title, float s)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto r = 9.0f * s;

    // The four shadow rings go down before the body, so the body is painted over them. Each ring
    // grows by one unit and is pushed further down, and each is fainter than the last: alpha 0.3,
    // 0.235, 0.17, 0.105.
    for (int i = 0; i < 4; ++i)
    {
        const auto e = (float) (i + 1) * s;
        g.setColour (black.withAlpha (0.3f - 0.065f * (float) i));
        // The vertical shift is -e + (1.5 + 1.2i)s: 0.5 units for the first ring and 1.1 units for
        // the fourth, which makes the shadow heavier below the panel.
        g.fillRoundedRectangle (clampedRect (x - e, y - e + (1.5f + 1.2f * (float) i) * s, w + 2.0f * e, h + 2.0f * e),
                                r + e);
    }

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xe01d1c1fu), y, juce::Colour (0xf0151417u), y + h));
    g.fillRoundedRectangle (area, r);

    {
        // Restoring the clip when this block ends keeps the outline and title below from being
        // clipped to the body shape.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (rounded (area, r));
        // The sheen covers only the top 26 units and fades to transparent. The clip keeps it off
        // the rounded corners.
        fillVertical (g, { x, y, w, 26.0f * s }, white.withAlpha ((juce::uint8) 0x0b), y,
                      white.withAlpha ((juce::uint8) 0), y + 26.0f * s);
    }

    const auto t = frameWidth (g, s);
    g.setColour (white.withAlpha ((juce::uint8) 0x11));
    // Insetting by half the stroke width keeps the whole stroke inside the area.
    g.drawRoundedRectangle (area.reduced (t / 2.0f), r, t);

    // The gradient runs only along the straight stretch of the top edge, from x + r to x + w - r,
    // and is transparent at both ends. It is strongest at 30 % of the way and weaker at 70 %. The
    // y values do not matter here, because the gradient changes along x only.
    juce::ColourGradient topLine (warmHighlight.withAlpha ((juce::uint8) 0), x + r, 0.0f,
                                  warmHighlight.withAlpha ((juce::uint8) 0), x + w - r, 0.0f, false);
    topLine.addColour (0.3, warmHighlight.withAlpha ((juce::uint8) 0x33));
    topLine.addColour (0.7, warmHighlight.withAlpha ((juce::uint8) 0x14));
    g.setGradientFill (topLine);
    // When w < 2r the width clamps to 0 and the line is skipped.
    g.fillRect (clampedRect (x + r, y, w - 2.0f * r, t));

    // The title is inset 10 units on each side and is 24 units tall. Style 0 gives it the muted
    // colour and an ellipsis when it overflows.
    if (title.isNotEmpty())
        drawPanelTitle (g, clampedRect (x + 10.0f * s, y + 2.0f * s, w - 20.0f * s, 24.0f * s), title, s,
                        juce::Justification::centredLeft, 0);
}

juce::Font panelTitleFont (const juce::String& upperCaseText, float areaWidth, float s)
{
    // The font starts at 11.5 units and shrinks to fit the width, but never below the height of
    // the 9-unit title font.
    return fontToFit (titleFont (11.5f * s), upperCaseText, areaWidth, titleFont (9.0f * s).getHeight());
}

void drawPanelTitle (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, float s,
                     juce::Justification justification, int style)
{
    const auto upper = text.toUpperCase();
    // Only style 1 gets the emphasised colour. Every other value gets the muted one.
    g.setColour (juce::Colour (style == 1 ? palette::emphasisedTitle : palette::mutedText));
    g.setFont (panelTitleFont (upper, area.getWidth(), s));
    // The last argument turns on the ellipsis, so a style 1 title is cut at the edge while any
    // other style ends in an ellipsis.
    g.drawText (upper, area, justification, style != 1);
}

void drawSectionFrame (juce::Graphics& g, juce::Rectangle<float> area, float radius, juce::Colour accent,
                       bool highlighted, const juce::String& title, const juce::Font& font, float s)
{
    g.setColour (black.withAlpha (0.35f));
    // A dark copy of the shape one unit lower acts as the tab's drop shadow.
    g.fillRoundedRectangle (area.translated (0.0f, s), radius);

    // A highlighted tab's fill goes from 0.3 at the top to 0.12 at the bottom. A plain tab's goes
    // from 0.06 to 0.024.
    const auto alpha = highlighted ? 0.3f : 0.06f;
    g.setGradientFill (juce::ColourGradient::vertical (accent.withAlpha (alpha), area.getY(),
                                                       accent.withAlpha (0.4f * alpha), area.getBottom()));
    g.fillRoundedRectangle (area, radius);

    g.setColour (accent.withAlpha (highlighted ? 0.8f : 0.24f));
    // The rectangle is inset half a unit on each side so the border sits inside the area. The
    // border is at least 1 wide.
    g.drawRoundedRectangle (clampedRect (area.getX() + 0.5f, area.getY() + 0.5f,
                                         area.getWidth() - 1.0f, area.getHeight() - 1.0f),
                            radius, juce::jmax (0.9f * s, 1.0f));

    if (highlighted)
    {
        g.setColour (accent.brighter (0.4f).withAlpha (0.85f));
        // The glint runs between the corner arcs along the top and is at least 1 thick.
        g.fillRect (clampedRect (area.getX() + radius, area.getY() + 0.5f, area.getWidth() - 2.0f * radius,
                                 juce::jmax (s, 1.0f)));

        // This state lives until the end of the if block, so the clip it sets never reaches the
        // title drawn after it.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (rounded (area, radius));
        // The white sheen fills only the upper half, fading out by the middle of the tab.
        const auto half = area.withHeight (area.getHeight() / 2.0f);
        fillVertical (g, half, white.withAlpha (0.1f), area.getY(), white.withAlpha (0.0f), half.getBottom());
    }

    g.setColour (highlighted ? accent.brighter (0.35f) : juce::Colour (palette::dimText));
    g.setFont (font);
    // The title is centred with no ellipsis, so a title too long for the tab is cut.
    g.drawText (title, area, juce::Justification::centred, false);
}

namespace scope
{
void drawScopePanel (juce::Graphics& g, juce::Rectangle<float> area, float s)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto r = 8.0f * s;
    // The outline path is built once and then used for the fill and for both clip regions.
    const auto outline = rounded (area, r);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (palette::scopeTop), y,
                                                       juce::Colour (palette::scopeBottom), y + h));
    g.fillPath (outline);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (outline);
        // A dark band 10 units tall fades downward from the top, which makes the view look sunken.
        fillVertical (g, { x, y, w, 10.0f * s }, black.withAlpha ((juce::uint8) 0xa6), y,
                      black.withAlpha ((juce::uint8) 0), y + 10.0f * s);
        g.setColour (warmHighlight.withAlpha ((juce::uint8) 0x21));
        // A faint warm line sits 3 units below the top, between the corners, and is at least 1
        // thick.
        g.fillRect (clampedRect (x + r, y + 3.0f * s, w - 2.0f * r, juce::jmax (0.75f * s, 1.0f)));
    }

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (outline);
        // The side shading takes the smaller of a fifth of the width and 18 units. For example, w
        // = 60 with s = 1 gives min(12, 18) = 12.
        const auto e = juce::jmin (0.2f * w, 18.0f * s);
        const auto edge = black.withAlpha ((juce::uint8) 0x73);
        const auto clear = black.withAlpha ((juce::uint8) 0);
        // Each side is darkest at the outer edge and clear where it meets the inside.
        fillHorizontal (g, { x, y, e, h }, edge, x, clear, x + e);
        fillHorizontal (g, { x + w - e, y, e, h }, clear, x + w - e, edge, x + w);
        // A very faint white sheen covers the upper 34 % of the height.
        fillVertical (g, { x, y, w, 0.34f * h }, white.withAlpha ((juce::uint8) 0x09), y,
                      white.withAlpha ((juce::uint8) 0), y + 0.34f * h);
    }

    const auto t = frameWidth (g, s);
    g.setColour (black.withAlpha ((juce::uint8) 0xcc));
    // The dark ring lies outside the area. It is expanded by half a frame width, with a matching
    // radius, so it wraps the warm inner line drawn next.
    g.drawRoundedRectangle (area.expanded (t / 2.0f), r + t / 2.0f, 1.5f * t);
    g.setColour (warmHighlight.withAlpha ((juce::uint8) 0x1f));
    g.drawRoundedRectangle (area.reduced (t / 2.0f), r, t);
    g.setColour (white.withAlpha ((juce::uint8) 0x12));
    g.drawLine (x + r, y + h + 1.5f * t, x + w - r, y + h + 1.5f * t, t);
}
} // namespace scope

} // namespace tw
