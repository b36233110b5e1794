/*
 * Draws a toggle button as a rounded track with a round knob, a focus ring and optional text to
 * its right, and measures the width such a button needs. Every colour is faded by the button's
 * enable factor, and the knob sits at the track's right end when the toggle is on.
 */
#include "toolkit/lookandfeel/ToggleSwitchLook.h"

#include "toolkit/lookandfeel/LookDrawing.h"
#include "toolkit/style/Fonts.h"
#include "toolkit/style/Palette.h"

namespace tw::look
{

void drawToggleSwitch (juce::Graphics& g, juce::ToggleButton& button, bool highlighted)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto hasText = button.getButtonText().isNotEmpty();
    const auto on = button.getToggleState();
    const auto e = enableFactor (button);

    // The track height follows 0.62 of the button height but stays between 8 and 14; for example,
    // h = 20 gives 12.4 and h = 30 gives 14.
    const auto sh = juce::jmax (8.0f, juce::jmin (0.62f * h, 14.0f));
    // The track width is 1.8 times its height, capped at 2 less than the button width.
    const auto sw = juce::jmin (1.8f * sh, w - 2.0f);
    const auto r = sh / 2.0f;
    const auto y0 = h / 2.0f - r;
    // With text, the track sits 2 in from the left so the text can follow it; without text, it is
    // centred.
    const auto x0 = hasText ? 2.0f : w / 2.0f - sw / 2.0f;

    // A tick colour set on the button replaces copper as the on colour of both the fill and the
    // outline.
    const auto tick = button.isColourSpecified (juce::ToggleButton::tickColourId)
                          ? button.findColour (juce::ToggleButton::tickColourId)
                          : juce::Colour (palette::copper);

    g.setColour ((on ? tick : juce::Colour (palette::iconTop)).withMultipliedAlpha (e));
    g.fillRoundedRectangle (x0, y0, sw, sh, r);
    g.setColour ((on ? tick.darker (0.35f) : juce::Colour (highlighted ? palette::dimmed : palette::toggleEdge))
                     .withMultipliedAlpha (e));
    // The outline is inset half a pixel so its 1-pixel stroke lands inside the filled track.
    g.drawRoundedRectangle (x0 + 0.5f, y0 + 0.5f, sw - 1.0f, sh - 1.0f, r, 1.0f);

    // The knob is 3 smaller than the track height and centred r in from whichever end the state
    // selects, so it stays inside the rounded end.
    const auto d = sh - 3.0f;
    const auto knob = juce::Rectangle<float> (d, d).withCentre ({ on ? x0 + sw - r : x0 + r, y0 + r });
    g.setColour (juce::Colour (palette::black).withAlpha (0.8f * e));
    // The dark disc 0.8 lower is drawn first, so it shows only as a shadow under the gradient
    // knob.
    g.fillEllipse (knob.translated (0.0f, 0.8f));
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (palette::knobCap).withMultipliedAlpha (e), knob.getY(),
                                                       juce::Colour (palette::knobShadow).withMultipliedAlpha (e),
                                                       knob.getBottom()));
    g.fillEllipse (knob);

    if (button.hasKeyboardFocus (false))
    {
        g.setColour (juce::Colour (palette::copper));
        g.drawRoundedRectangle (x0 - 2.0f, y0 - 2.0f, sw + 4.0f, sh + 4.0f, r + 2.0f, 1.0f);
    }

    if (! hasText)
        return;

    // The text size is 12.5, scaled up by h / 22 for buttons taller than 22, never over 0.62 h,
    // then limited to 9..30; for example, h = 22 gives 12.5 and h = 44 gives min(25, 27.28) = 25.
    const auto size = juce::jlimit (9.0f, 30.0f, juce::jmin (12.5f * juce::jmax (h / 22.0f, 1.0f), 0.62f * h));
    g.setColour (button.findColour (juce::ToggleButton::textColourId).withMultipliedAlpha (e));
    g.setFont (fontFor (textTypeface(), size, juce::Font::plain));
    // The text box starts 9 past the track width and takes the rest; the text is kept to one line
    // and may shrink to 0.8 of its size to fit.
    g.drawFittedText (button.getButtonText(), juce::Rectangle<float> (sw + 9.0f, 0.0f, w - sw - 9.0f, h).toNearestInt(),
                      juce::Justification::centredLeft, 1, 0.8f);
}

int toggleSwitchWidthForText (const juce::ToggleButton& button)
{
    return juce::roundToInt (textWidth (fontFor (textTypeface(), 12.5f, juce::Font::plain), button.getButtonText())) + 36;
}

} // namespace tw::look
