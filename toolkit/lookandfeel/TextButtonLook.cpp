/*
 * Draws the toolkit's text buttons. drawTextButtonBackground builds a ButtonFrame from the
 * button's size, enabled state and connected edges, then picks one painter by state.
 * drawTextButtonText draws the label, or a chevron, in the colour that textColour chooses. The
 * order of checks sets precedence: a button on a dark band ignores custom colours, the lit
 * property and the focus ring, and custom colours win over the copper, pressed, connected and
 * raised looks. Most painters multiply their alphas by the frame's enable factor, so disabled
 * buttons fade; drawOnDisabled instead has a fixed muted look.
 */
#include "toolkit/lookandfeel/TextButtonLook.h"

#include "toolkit/lookandfeel/LookDrawing.h"
#include "toolkit/style/Palette.h"
#include "toolkit/style/Style.h"

namespace tw::look
{

namespace
{
// Copper shades for the on look (copperLight is its hover top) and the dark text drawn on it.
constexpr juce::uint32 copperLight = 0xffefc497;
constexpr juce::uint32 copperTop = 0xffe5b484;
constexpr juce::uint32 copperBottom = 0xff96552d;
constexpr juce::uint32 copperLine = 0xfff3c08e;
constexpr juce::uint32 textOnCopper = 0xff1c130c;

/** One button's shared measures: its shape's corners follow its connected edges. */
struct ButtonFrame
{
    // w and h are the button size, bh the body height, corner the radius and e the enable factor;
    // the four flags are the connected edges.
    float w, h, bh, corner, e;
    bool left, right, top, bottom;

    explicit ButtonFrame (const juce::Button& b)
        : w ((float) b.getWidth()), h ((float) b.getHeight()), bh (0), corner (textButtonCorner (b, h)),
          e (enableFactor (b)), left (b.isConnectedOnLeft()), right (b.isConnectedOnRight()),
          top (b.isConnectedOnTop()), bottom (b.isConnectedOnBottom())
    {
        // A connected body stops 1 pixel short of the bottom and a free-standing one 2 pixels
        // short, leaving room for the sheen and raised shadows below it; h 24 gives bh 23 or 22.
        bh = juce::jmax (0.0f, connected() ? h - 1.0f : h - 2.0f);
    }

    bool connected() const { return left || right || top || bottom; }

    juce::Path shape (juce::Rectangle<float> area) const
    {
        // A corner is rounded only when neither of its two edges is connected: a button connected
        // on its left gets square top-left and bottom-left corners.
        return roundedBox (area, corner, ! (left || top), ! (right || top), ! (left || bottom), ! (right || bottom));
    }

    // body is the main face, inner is the outline rectangle half a pixel further in, and whole is
    // the full component.
    juce::Rectangle<float> body() const { return { 0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), bh }; }
    juce::Rectangle<float> inner() const { return { 1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, bh - 1.0f) }; }
    juce::Rectangle<float> whole() const { return { 0.0f, 0.0f, w, h }; }

    void fill (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour) const
    {
        g.setColour (colour);
        g.fillPath (shape (area));
    }

    void outline (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float thickness = 1.0f) const
    {
        g.setColour (colour);
        g.strokePath (shape (area), juce::PathStrokeType (thickness));
    }

    void fillVertical (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour topColour, float topY,
                       juce::Colour bottomColour, float bottomY) const
    {
        fillVertically (g, shape (area), topColour, topY, bottomColour, bottomY);
    }

    /** A fill that keeps to the body's shape. */
    template <typename Paint>
    void insideBody (juce::Graphics& g, Paint&& paint) const
    {
        // The clip is restored when paint returns, so drawing after insideBody is no longer
        // clipped to the body.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (shape (body()));
        paint();
    }
};

juce::Colour colourOf (juce::uint32 argb) { return juce::Colour (argb); }

void clipToRectangle (juce::Graphics& g, juce::Rectangle<float> area)
{
    juce::Path box;
    // Negative sizes are clamped to 0 before clipping.
    box.addRectangle (area.withSize (juce::jmax (0.0f, area.getWidth()), juce::jmax (0.0f, area.getHeight())));
    g.reduceClipRegion (box);
}

juce::Colour alphaTimes (juce::uint32 argb, float alpha) { return juce::Colour (argb).withAlpha (alpha); }

void drawOnDark (juce::Graphics& g, const ButtonFrame& f, bool on, bool highlighted, bool down)
{
    // Flat look on dark bands: copper when on and the line colour when off, 15% darker when
    // pressed or 12% brighter when hovered, with a faint white inner outline.
    auto colour = colourOf (on ? palette::copper : palette::line);
    colour = down ? colour.darker (0.15f) : highlighted ? colour.brighter (0.12f) : colour;
    f.fill (g, f.body(), colour.withMultipliedAlpha (f.e));
    f.outline (g, f.inner(), alphaTimes (palette::white, 0.08f * f.e));
}

void drawCustom (juce::Graphics& g, const ButtonFrame& f, const juce::Button& b, juce::Colour background, bool on,
                 bool lit, bool customOn, bool highlighted, bool down)
{
    const auto onColour = b.findColour (juce::TextButton::buttonOnColourId);
    // With customOn, the button's on colour is used, at alpha 115 of 255 when the button is only
    // lit. Otherwise the background JUCE passes is used, tinted 25% toward copper when lit.
    auto colour = customOn ? (on ? onColour : onColour.withAlpha ((juce::uint8) 115)) : background;

    if (lit && ! customOn)
        colour = colour.interpolatedWith (colourOf (palette::copper), 0.25f);

    colour = down ? colour.darker (0.12f) : highlighted ? colour.brighter (0.08f) : colour;
    f.fill (g, f.body(), colour.withMultipliedAlpha (f.e));
    f.outline (g, f.inner(), alphaTimes (palette::black, 0.576f * f.e));
}

void drawOnDisabled (juce::Graphics& g, const ButtonFrame& f)
{
    // A button that is on but disabled gets a well colour tinted 10% toward copper and a
    // translucent copper outline, without the enable factor; connected buttons fill their whole
    // bounds.
    const auto area = f.connected() ? f.whole() : f.body();
    f.fill (g, area, colourOf (palette::well).interpolatedWith (colourOf (palette::copper), 0.1f));
    f.outline (g, area.reduced (0.75f), colourOf (palette::copper).withAlpha ((juce::uint8) 115));
}

void drawSheen (juce::Graphics& g, const ButtonFrame& f)
{
    // A faint white layer one pixel below the body, for free-standing buttons only. The body
    // painted over it covers all but its lowest pixel row.
    if (! f.connected())
        f.fill (g, { 0.5f, 1.5f, juce::jmax (0.0f, f.w - 1.0f), f.bh }, alphaTimes (palette::white, 0.07f * f.e));
}

void drawCopper (juce::Graphics& g, const ButtonFrame& f, bool highlighted)
{
    drawSheen (g, f);
    // Copper gradient down the body, with a lighter top when hovered. Inside the body comes a
    // white gloss fading over the upper half and a bright 1-pixel top line, then a dark copper
    // outline.
    f.fillVertical (g, f.body(), colourOf (highlighted ? copperLight : copperTop).withMultipliedAlpha (f.e), 0.5f,
                    colourOf (copperBottom).withMultipliedAlpha (f.e), f.bh + 0.5f);

    f.insideBody (g, [&]
    {
        g.setGradientFill (juce::ColourGradient::vertical (alphaTimes (palette::white, 0.22f * f.e), 0.5f,
                                                           alphaTimes (palette::white, 0.0f), 0.5f * f.bh + 0.5f));
        g.fillRect (juce::Rectangle<float> (0.5f, 0.5f, f.w - 1.0f, 0.5f * f.bh));
        g.setColour (alphaTimes (copperLine, 0.8f * f.e));
        g.fillRect (juce::Rectangle<float> (0.5f, 0.5f, f.w - 1.0f, 1.0f));
    });

    f.outline (g, f.inner(), colourOf (palette::deepCopper).darker (0.25f).withAlpha (0.8f * f.e));
}

void drawPressed (juce::Graphics& g, const ButtonFrame& f)
{
    drawSheen (g, f);
    // Pressed free-standing button: a gradient from the deep shade down to the body colour, plus a
    // black shade over the top 4 pixels.
    f.fillVertical (g, f.body(), colourOf (palette::buttonDeep).withMultipliedAlpha (f.e), 0.5f,
                    colourOf (palette::buttonBody).withMultipliedAlpha (f.e), f.bh + 0.5f);

    f.insideBody (g, [&]
    {
        g.setGradientFill (juce::ColourGradient::vertical (alphaTimes (palette::black, 0.22f * f.e), 0.5f,
                                                           alphaTimes (palette::black, 0.0f), 4.5f));
        g.fillRect (juce::Rectangle<float> (0.5f, 0.5f, f.w - 1.0f, 4.0f));
    });

    f.outline (g, f.inner(), alphaTimes (palette::dimmed, 0.8f * f.e));
}

void drawConnectedOff (juce::Graphics& g, const ButtonFrame& f, bool lit, bool highlighted)
{
    // Connected and off: a well-colour fill over the whole bounds, tinted when lit. A black shade
    // fades from the top over 30% of the height, up to 5 pixels: h 24 fades over 5 and h 12 over
    // 3.6.
    auto colour = colourOf (palette::well);
    colour = lit ? colour.interpolatedWith (colourOf (palette::copper), 0.25f) : colour;
    colour = highlighted ? colour.brighter (0.04f) : colour;
    f.fill (g, f.whole(), colour.withMultipliedAlpha (f.e));
    f.outline (g, f.whole().reduced (0.5f), colourOf (palette::outline).withMultipliedAlpha (f.e));

    juce::Graphics::ScopedSaveState state (g);
    clipToRectangle (g, { 1.0f, 1.0f, f.w - 2.0f, f.h - 2.0f });
    g.setGradientFill (juce::ColourGradient::vertical (alphaTimes (palette::black, 0.34f * f.e), 0.0f,
                                                       alphaTimes (palette::black, 0.0f), juce::jmin (0.3f * f.h, 5.0f)));
    g.fillRect (f.whole());
}

void drawRaised (juce::Graphics& g, const ButtonFrame& f, bool lit, bool highlighted)
{
    const juce::Rectangle<float> shadow (0.0f, 0.0f, juce::jmax (0.0f, f.w - 1.0f), f.bh);
    // Two stacked black copies of the body, offset down and right, form a drop shadow before the
    // face is drawn over them.
    f.fill (g, shadow.withPosition (1.1f, 2.3f), alphaTimes (palette::black, 0.22f * f.e));
    f.fill (g, shadow.withPosition (0.8f, 1.4f), alphaTimes (palette::black, 0.38f * f.e));

    auto top = colourOf (palette::iconTop), bottom = colourOf (palette::buttonBody);
    // lit warms both gradient ends by 30%, and hovering then brightens both by 3%.
    if (lit)
    {
        top = top.interpolatedWith (colourOf (palette::warmHighlight), 0.3f);
        bottom = bottom.interpolatedWith (colourOf (palette::copper), 0.3f);
    }
    if (highlighted)
    {
        top = top.brighter (0.03f);
        bottom = bottom.brighter (0.03f);
    }
    f.fillVertical (g, f.body(), top.withMultipliedAlpha (f.e), 0.5f, bottom.withMultipliedAlpha (f.e), f.bh + 0.5f);

    f.outline (g, f.inner(), (lit ? colourOf (palette::dimmed).withAlpha ((juce::uint8) 178) : colourOf (palette::buttonEdge))
                                 .withMultipliedAlpha (f.e));

    juce::Graphics::ScopedSaveState state (g);
    // The white gloss is clipped 1.5 pixels inside the body and fades out 45% of the way down it.
    clipToRectangle (g, { 1.5f, 1.5f, f.w - 3.0f, f.bh - 2.0f });
    f.fillVertical (g, f.body(), alphaTimes (palette::white, 0.1f * f.e), 0.5f, alphaTimes (palette::white, 0.0f),
                    0.45f * f.bh + 0.5f);
}

juce::Colour textColour (const juce::TextButton& b)
{
    // Precedence: first an explicit text colour for the current on or off state. Next, when on or
    // lit with a custom on colour, dark text if that colour's brightness is above 0.55 and light
    // text otherwise. Then dark or muted text on the copper look, then the palette text colour.
    const auto on = b.getToggleState();
    const auto active = on || (bool) b.getProperties().getWithDefault ("lit", false);
    const auto onDark = isOnDark (&b);

    juce::Colour colour;
    if (on && b.isColourSpecified (juce::TextButton::textColourOnId))
        colour = b.findColour (juce::TextButton::textColourOnId);
    else if (! on && b.isColourSpecified (juce::TextButton::textColourOffId))
        colour = b.findColour (juce::TextButton::textColourOffId);
    else if (active && b.isColourSpecified (juce::TextButton::buttonOnColourId))
        colour = b.findColour (juce::TextButton::buttonOnColourId).getPerceivedBrightness() > 0.55f
                     ? colourOf (palette::knobShadow) : colourOf (palette::text);
    else if (on && ! onDark)
        colour = colourOf (b.isEnabled() ? textOnCopper : palette::mutedText);
    else
        colour = colourOf (palette::text);

    // Disabled buttons draw at half alpha, except when on and off a dark band, where the muted
    // colour was already chosen.
    if (! b.isEnabled() && (! on || onDark))
        colour = colour.withMultipliedAlpha (0.5f);

    return colour;
}

void drawChevron (juce::Graphics& g, const juce::TextButton& b, float direction, bool down)
{
    const auto w = (float) b.getWidth(), h = (float) b.getHeight();
    const auto cx = w / 2.0f, cy = h / 2.0f + (down ? 1.0f : 0.0f);
    // s is 16% of the smaller side, and direction -1 points the chevron left while +1 points it
    // right. A 25×20 button gives s 3.2 and a stroke width of 1.4, since 0.32×3.2 is below that
    // minimum. Pressing moves the chevron down 1 pixel.
    const auto s = 0.16f * juce::jmin (w, h);

    juce::Path chevron;
    chevron.startNewSubPath (cx - direction * s / 2.0f, cy - s);
    chevron.lineTo (cx + direction * s / 2.0f, cy);
    chevron.lineTo (cx - direction * s / 2.0f, cy + s);
    g.strokePath (chevron, { juce::jmax (0.32f * s, 1.4f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
}
} // namespace

float textButtonCorner (const juce::Button& button, float h)
{
    // Connected buttons get 30% of their height, at most 6; free-standing ones get half their
    // height, which gives fully round ends. h 24 gives 6 or 12.
    return button.getConnectedEdgeFlags() != 0 ? juce::jmin (0.3f * h, 6.0f) : 0.5f * h;
}

int textButtonMargin (const juce::TextButton& button, int h)
{
    // Compact choices get about a twelfth of the height, at least 1 (h 24 gives 2); other buttons
    // get half the height, at most 8.
    if ((bool) button.getProperties().getWithDefault ("twCompactChoice", false))
        return juce::jmax (1, juce::roundToInt ((float) h / 12.0f));

    return juce::jmin (h / 2, 8);
}

void drawTextButtonBackground (juce::Graphics& g, juce::Button& b, juce::Colour background, bool highlighted, bool down)
{
    const ButtonFrame f (b);
    const auto on = b.getToggleState();
    const auto lit = (bool) b.getProperties().getWithDefault ("lit", false);
    const auto customOn = b.isColourSpecified (juce::TextButton::buttonOnColourId) && (on || lit);
    const auto customOff = b.isColourSpecified (juce::TextButton::buttonColourId) && ! on;

    // Dark-band buttons return before the custom colours, the other looks and the focus ring are
    // considered.
    if (isOnDark (&b))
    {
        drawOnDark (g, f, on, highlighted, down);
        return;
    }

    if (customOn || customOff)
        drawCustom (g, f, b, background, on, lit, customOn, highlighted, down);
    else if (on && ! b.isEnabled())
        drawOnDisabled (g, f);
    else if (on)
        drawCopper (g, f, highlighted);
    else if (down && ! f.connected())
        drawPressed (g, f);
    else if (f.connected())
        drawConnectedOff (g, f, lit, highlighted);
    else
        drawRaised (g, f, lit, highlighted);

    // The copper focus ring is drawn over whichever look was painted.
    if (b.hasKeyboardFocus (false))
        f.outline (g, f.whole().reduced (0.5f), colourOf (palette::copper), 1.2f);
}

void drawTextButtonText (juce::Graphics& g, juce::TextButton& b, const juce::Font& font, bool down)
{
    g.setColour (textColour (b));

    const auto trimmed = b.getButtonText().trim();
    // A button whose trimmed text is exactly < or > gets a drawn chevron instead of text;
    // prettyLabel is applied only to text that is drawn.
    if (trimmed == "<" || trimmed == ">")
    {
        drawChevron (g, b, trimmed == "<" ? -1.0f : 1.0f, down);
        return;
    }

    const auto w = b.getWidth(), h = b.getHeight();
    const auto compact = (bool) b.getProperties().getWithDefault ("twCompactChoice", false);
    const auto m = textButtonMargin (b, h);
    // The text height leaves a pixel above and below, and one more for free-standing buttons off
    // dark bands. The text drops 1 pixel when down. Compact buttons keep a horizontal scale of
    // 1.0, while others may be squeezed to 80%.
    auto th = juce::jmax (h - 2, 0);
    if (b.getConnectedEdgeFlags() == 0 && ! isOnDark (&b))
        th = juce::jmax (th - 1, 0);

    g.setFont (font);
    g.drawFittedText (prettyLabel (b.getButtonText()), m, 1 + (down ? 1 : 0), juce::jmax (w - 2 * m, 0), th,
                      juce::Justification::centred, 1, compact ? 1.0f : 0.8f);
}

} // namespace tw::look
