/*
 * Draws the shared scope pieces: a two-pass glowing stroke, a vertical marker line with a glow,
 * and the prompt for an empty box. Each scales its widths by the caller's unit u, and most thin
 * strokes are kept at least one pixel wide so they still show when u is small.
 */
#include "toolkit/scopes/ScopePainting.h"

#include "toolkit/style/Fonts.h"
#include "toolkit/style/Palette.h"

#include <cmath>

namespace tw::scope
{

namespace
{
constexpr juce::uint32 statusIconColour = 0xffe1c7a8;
constexpr juce::uint32 statusTextColour = 0xffdfccb4;
} // namespace

void drawTrace (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float u)
{
    // The glow's alpha is 18% of the colour's own alpha; an opaque colour (255) gives 46.
    const auto glowAlpha = juce::jmin (255, (int) std::lround (0.18f * (float) colour.getAlpha()));
    g.setColour (colour.withAlpha ((juce::uint8) glowAlpha));
    // The wide, faint 4u stroke goes first, so the thin, brighter 1.25u stroke lies over it.
    g.strokePath (path, juce::PathStrokeType (4.0f * u, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (colour.brighter (0.15f));
    g.strokePath (path, juce::PathStrokeType (1.25f * u, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawRegion (juce::Graphics& g, float x, float top, float bottom, juce::Colour colour, float u, float alpha)
{
    alpha = withinRange (0.0f, 1.0f, alpha);
    // The glow is a band 4 units wide at 20% of the clamped alpha; the core line drawn after it is
    // at least 1 pixel wide at the full alpha.
    const auto glow = 0.2f * alpha;
    g.setColour (colour.withAlpha (glow));
    g.fillRect (x - 2.0f * u, top, 4.0f * u, bottom - top);
    g.setColour (colour.brighter (0.35f).withAlpha (alpha));
    g.fillRect (x - u / 2.0f, top, juce::jmax (u, 1.0f), bottom - top);
}

void drawStatus (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, float u)
{
    const juce::Colour light (palette::text);

    g.setColour (light.withAlpha ((juce::uint8) 0x0f));
    // Seven vertical lines sit at the eighths of the width, inset 6 units top and bottom; then a
    // centre line runs across, inset 6 units at each side.
    for (int i = 1; i <= 7; ++i)
        g.fillRect (r.getX() + (float) i * r.getWidth() / 8.0f, r.getY() + 6.0f * u,
                    juce::jmax (u / 2.0f, 1.0f), r.getHeight() - 12.0f * u);
    g.setColour (light.withAlpha ((juce::uint8) 0x14));
    g.fillRect (r.getX() + 6.0f * u, r.getY() + r.getHeight() / 2.0f, r.getWidth() - 12.0f * u, juce::jmax (0.75f * u, 1.0f));

    const auto s = 18.0f * u, p = 8.0f * u;
    const auto font = fontFor (textTypeface(), 13.0f * u, juce::Font::plain);
    // In a box too narrow for the icon and its padding the text gets no room, not less than none.
    const auto room = juce::jmax (0.0f, juce::jmin (textWidth (font, text), r.getWidth() - s - 3.0f * p));
    // The group (padding p, icon s and text room) is centred as one; with u = 1, s = 18 and p = 8,
    // so a room of 100 starts it 63 left of the centre.
    const auto gx = r.getCentreX() - (p + s + room) / 2.0f;
    const auto iw = 0.8f * s;
    const auto cy = r.getCentreY();
    const auto it = cy - s / 2.0f;

    g.setColour (juce::Colour (palette::scopeTop));
    // These dark backings, drawn after the grid, cover the grid lines behind the icon and the
    // text.
    g.fillRect (gx - p / 2.0f, it - 2.0f * u, juce::jmax (p + iw, 0.0f), juce::jmax (4.0f * u + s, 0.0f));
    g.fillRect (gx + iw + p / 2.0f, cy - 9.0f * u, room + p, s);

    const auto line = juce::jmax (u, 1.0f);
    g.setColour (juce::Colour (statusIconColour).withAlpha ((juce::uint8) 0xbf));
    g.drawRoundedRectangle (gx, it, iw, s, 2.0f * u, line);
    juce::Path wave;
    for (int j = 0; j <= 8; ++j)
    {
        const auto t = (float) j / 8.0f;
        // One sine period (6.28 is about 2π) in nine points across the middle 64% of the icon,
        // with an amplitude of 0.16 s.
        const juce::Point<float> point (gx + iw * (0.18f + 0.64f * t), cy + s * 0.16f * std::sin (t * 6.28f));
        if (j == 0)
            wave.startNewSubPath (point);
        else
            wave.lineTo (point);
    }
    g.strokePath (wave, juce::PathStrokeType (line, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (juce::Colour (statusTextColour));
    g.setFont (font);
    // The text box is room + 2 wide; the final true makes a text longer than the box end in an
    // ellipsis.
    g.drawText (text, juce::Rectangle<float> (gx + iw + p, cy - 10.0f * u, room + 2.0f, 20.0f * u),
                juce::Justification::centredLeft, true);
}

} // namespace tw::scope
