/*
 * Draws a slider's value as text, either bare under a knob or inside a pill-shaped readout. The
 * text splits at its last space into a number and a unit, measured in a monospace number font and
 * a plain unit font. fitted shrinks the number, gap and unit together until the line fits its box,
 * down to a floor. If the line still overflows, drawValueLine keeps the unit and curtails the
 * number with an ellipsis. Colours follow the slider's press, hover, enabled and at-minimum state,
 * and twKnobPreviewState can stand in for the mouse.
 */
#include "toolkit/knob/ValueText.h"

#include "toolkit/knob/KnobState.h"
#include "toolkit/style/Fonts.h"
#include "toolkit/style/Palette.h"
#include "toolkit/style/TextLine.h"

namespace tw
{

namespace
{
// A value below 0.2 % of the travel counts as the minimum and is drawn muted.
constexpr float atMinimumBelow = 0.002f;

juce::Font archivo (float height)
{
    return fontFor (textTypeface(), height, juce::Font::plain);
}

bool isPreviewingHoverOrPress (const juce::Slider& slider)
{
    const auto preview = knobPreviewState (slider);
    return preview == 1 || preview == 2;
}

bool isAtMinimum (juce::Slider& slider)
{
    return slider.valueToProportionOfLength (slider.getValue()) < atMinimumBelow;
}

bool isNumeral (const juce::String& text)
{
    // Only digits, minus and point pass, so text such as 1e3 is never rounded.
    return text.isNotEmpty() && text.containsOnly ("-0123456789.");
}

/** The line at its fonts as they are, measured. */
ValueLine setLine (ValueTextParts parts, const juce::Font& numberFont, const juce::Font& unitFont, float gap,
                   juce::Rectangle<float> box)
{
    const auto hasUnit = parts.unit.isNotEmpty();
    // The gap only counts when there is a unit; the widths are measured next.
    ValueLine line { std::move (parts), numberFont, unitFont, hasUnit ? gap : 0.0f, 0.0f, 0.0f, box };
    line.numberWidth = textWidth (numberFont, line.parts.number);
    line.unitWidth = hasUnit ? textWidth (unitFont, line.parts.unit) : 0.0f;
    return line;
}

/** The width of the number as it is drawn into a room narrower than it: shortened, with an ellipsis. */
float shortenedWidth (const juce::Font& font, const juce::String& number, float room)
{
    juce::GlyphArrangement glyphs;
    // Curtails the number to the room with an ellipsis; if no glyphs result, the width is 0.
    glyphs.addCurtailedLineOfText (font, number, 0.0f, 0.0f, room, true);
    return glyphs.getNumGlyphs() > 0 ? glyphs.getBoundingBox (0, -1, true).getWidth() : 0.0f;
}

void drawValueLine (juce::Graphics& g, const ValueLine& line, juce::Colour numberColour, juce::Colour unitColour)
{
    const auto& box = line.box;
    // whole means the measured line fits the box's width.
    const auto whole = line.width() <= box.getWidth();
    // Each text's box reaches a pixel past its measured width, so that rounding never shortens
    // it; past its floor the line keeps its unit and ends its number in an ellipsis.
    const auto numberRoom = whole ? line.numberWidth + 1.0f : juce::jmax (0.0f, box.getWidth() - line.gap - line.unitWidth);
    const auto numberWidth = whole ? line.numberWidth : shortenedWidth (line.numberFont, line.parts.number, numberRoom);
    // Box 40 wide, number 50, gap 2, unit 10: the number gets 28 of room and is shortened to at
    // most 28, and the line, at most 40 wide, is centred.
    const auto x = box.getCentreX() - juce::jmin (numberWidth + line.gap + line.unitWidth, box.getWidth()) / 2.0f;

    g.setColour (numberColour);
    g.setFont (line.numberFont);
    g.drawText (line.parts.number, juce::Rectangle<float> (x, box.getY(), numberRoom, box.getHeight()),
                juce::Justification::centredLeft, true);

    if (line.parts.unit.isEmpty())
        return;

    // Each box centres its text, so the unit moves down by half the difference of the ascents.
    const auto ascent = [] (const juce::Font& f) { return f.getHeight() * f.getAscent() / (f.getAscent() + f.getDescent()); };
    const auto drop = (ascent (line.numberFont) - ascent (line.unitFont)) / 2.0f;
    // A unit wider than the box is drawn from the box's left edge across its whole width, not
    // after the number.
    const auto unitFits = line.unitWidth <= box.getWidth();

    g.setColour (unitColour);
    g.setFont (line.unitFont);
    g.drawText (line.parts.unit, juce::Rectangle<float> (unitFits ? x + numberWidth + line.gap : box.getX(), box.getY() + drop,
                                                         unitFits ? line.unitWidth + 1.0f : box.getWidth(), box.getHeight()),
                juce::Justification::centredLeft, true);
}

/** The line, measured at its own fonts, set into the box: fitValueLine. */
ValueLine fitted (ValueLine line, juce::Rectangle<float> box)
{
    line.box = box;
    const auto height = line.numberFont.getHeight();
    // A line that already fits, or has no height to shrink, keeps its fonts.
    if (line.width() <= box.getWidth() || height <= 0.0f)
        return line;

    // Number, gap and unit shrink by one ratio.
    const auto at = [&] (float h)
    {
        // The unit height and the gap scale by the same ratio as the number: halving the number's
        // height halves both.
        const auto ratio = h / height;
        return setLine (line.parts, line.numberFont.withHeight (h), line.unitFont.withHeight (ratio * line.unitFont.getHeight()),
                        ratio * line.gap, box);
    };
    // They give up no more than every text does, but are not held at the captions' legible floor:
    // at that height a six-digit value in the monospace number is still wider than the smallest
    // knob's readout, and a value shown whole a little smaller reads better than one cut short.
    // At its own height the line is measured already.
    return at (heightToFit (height, box.getWidth(), smallestTextShare * height,
                            [&] (float h) { return h == height ? line.width() : at (h).width(); }));
}

/** The readout's outline width. */
float outlineWidth (float scale)
{
    // At least 1 wide, and 0.75 per unit of scale above that.
    return juce::jmax (0.75f * scale, 1.0f);
}
} // namespace

bool ValueLine::fits() const
{
    // Fitting needs the width and both font heights within the box; the unit font is ignored when
    // there is no unit.
    return width() <= box.getWidth() && numberFont.getHeight() <= box.getHeight()
           && (parts.unit.isEmpty() || unitFont.getHeight() <= box.getHeight());
}

ValueLine fitValueLine (ValueTextParts parts, const juce::Font& numberFont, const juce::Font& unitFont, float gap,
                        juce::Rectangle<float> box)
{
    // Measures the line at the given fonts, then shrinks it to the box if needed.
    return fitted (setLine (std::move (parts), numberFont, unitFont, gap, box), box);
}

ValueReadout valueReadout (juce::Rectangle<float> area, float scale, const juce::String& text, bool wholeNumber)
{
    // The text and unit sizes never go below 10, and the gap never below 1.5.
    const auto textSize = juce::jmax (11.0f * scale, 10.0f);
    const auto numberFont = monoFont (textSize, true);
    const auto unitFont = archivo (juce::jmax (10.5f * scale, 10.0f));
    const auto gap = juce::jmax (2.5f * scale, 1.5f);
    // The line is measured with an empty box first; its box is set once the pill's size is known.
    const auto natural = setLine (splitValueText (text, wholeNumber), numberFont, unitFont, gap, {});
    const auto content = natural.width();

    // The pill is at least 1.45 times the text size tall.
    const auto bh = juce::jmax (1.45f * textSize, area.getHeight());
    auto bw = juce::jmin (area.getWidth(), 44.0f * scale);
    // The pill is 44 units wide unless the content plus 18 units of padding needs more. In that
    // case it grows to that, but stays 2 units inside the area: at scale 1 a 20-wide content keeps
    // 44, and a 40-wide one asks for 58.
    if (bw <= content + 18.0f * scale)
        bw = juce::jmin (area.getWidth() - 2.0f * scale, content + 18.0f * scale);

    const auto pill = area.withSizeKeepingCentre (bw, bh);
    // The text keeps clear of the outline by the outline's own width.
    const auto room = pill.reduced (outlineWidth (scale), 0.0f);
    return { pill, fitted (natural, room) };
}

ValueTextParts splitValueText (const juce::String& text, bool wholeNumber)
{
    const auto space = text.lastIndexOfChar (' ');
    ValueTextParts parts;

    // With no space, or only a leading one, the whole text is the number; otherwise the last space
    // divides them, so 12.5 dB gives 12.5 and dB.
    if (space <= 0)
        parts.number = text;
    else
    {
        parts.number = text.substring (0, space);
        parts.unit = text.substring (space + 1);
    }

    // wholeNumber rounds a plain numeral, so 12.7 shows as 13; text with other characters passes
    // unchanged.
    if (wholeNumber && isNumeral (parts.number))
        parts.number = juce::String (juce::roundToInt (parts.number.getDoubleValue()));

    return parts;
}

void drawValueText (juce::Graphics& g, juce::Rectangle<float> area, float scale, juce::Slider& slider,
                    const juce::String& text, bool wholeNumber)
{
    // The line height is at least 10.3, and the area is made at least 1.2 lines tall about its own
    // centre.
    const auto h = juce::jmax (11.0f * scale, 10.3f);
    area = area.withSizeKeepingCentre (area.getWidth(), juce::jmax (1.2f * h, area.getHeight()));

    const auto previewing = isPreviewingHoverOrPress (slider);
    // A previewed hover or press shows the slider's own text for its value instead of the given
    // text.
    const auto shown = previewing ? slider.getTextFromValue (slider.getValue()) : text;

    // At rest the text is drawn as a single caption, not split into number and unit.
    if (! slider.isMouseOverOrDragging() && ! previewing)
    {
        const auto caption = juce::Colour (palette::captionText);
        g.setColour (slider.isEnabled() ? caption.withMultipliedAlpha (0.8f) : juce::Colour (palette::dimText));
        drawLine (g, fitLine (shown, archivo (h), area), juce::Justification::centred);
        return;
    }

    const auto line = fitValueLine (splitValueText (shown, wholeNumber), monoFont (h, true),
                                    archivo (juce::jmax (11.0f * scale, 10.0f)), juce::jmax (2.0f * scale, 1.5f), area);

    const auto pressed = slider.isMouseButtonDown() || knobPreviewState (slider) == 2;
    // At the minimum the number is muted even while pressed; otherwise a press draws it in deep
    // copper.
    const auto number = isAtMinimum (slider) ? palette::mutedText : pressed ? palette::deepCopper : palette::valueNumber;
    drawValueLine (g, line, juce::Colour (number), juce::Colour (palette::mutedText));
}

void drawValueReadout (juce::Graphics& g, juce::Rectangle<float> area, float scale, juce::Slider& slider,
                       const juce::String& text, bool wholeNumber)
{
    const auto enabled = slider.isEnabled();
    const auto preview = knobPreviewState (slider);
    const auto pressed = enabled && (slider.isMouseButtonDown() || preview == 2);
    // Hot covers pressed, hovered, dragged and previewed hover, and only while enabled.
    const auto hot = enabled && (pressed || slider.isMouseOverOrDragging() || preview == 1);

    const auto readout = valueReadout (area, scale, text, wholeNumber);
    const auto& pill = readout.pill;
    const auto radius = pill.getHeight() / 2.0f;
    const auto t = outlineWidth (scale);
    const juce::Colour black (palette::black);

    // The pill's fill turns warm while pressed.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (pressed ? palette::warmDarkTop : palette::background), pill.getY(),
                                                       juce::Colour (pressed ? palette::warmDarkBottom : palette::readoutBottom),
                                                       pill.getBottom()));
    g.fillRoundedRectangle (pill, radius);

    {
        // The clip to the rounded outline is scoped, so the inner shadow, fading over 3 units from
        // the top, stays within the pill.
        juce::Graphics::ScopedSaveState state (g);
        juce::Path outline;
        outline.addRoundedRectangle (pill, radius);
        g.reduceClipRegion (outline);
        g.setGradientFill (juce::ColourGradient::vertical (black.withAlpha ((juce::uint8) 0x72), pill.getY(),
                                                           black.withAlpha (0.0f), pill.getY() + 3.0f * scale));
        g.fillRect (pill.withHeight (3.0f * scale));
    }

    g.setColour (juce::Colour (palette::white).withAlpha ((juce::uint8) 0x14));
    // A faint glint just below the pill's bottom edge, between the centres of its round ends.
    g.drawLine (pill.getX() + radius, pill.getBottom() + t / 2.0f, pill.getRight() - radius, pill.getBottom() + t / 2.0f, t);

    g.setColour (pressed ? juce::Colour (palette::copper)
                 : hot   ? juce::Colour (palette::dimmed).withAlpha ((juce::uint8) 0xbf)
                         : juce::Colour (palette::outline));
    // The outline is inset by half its width, so the stroke stays inside the pill.
    g.drawRoundedRectangle (pill.reduced (t / 2.0f), radius, t);

    // Disabled wins over pressed, and pressed wins over the at-minimum mute.
    const auto number = ! enabled ? palette::dimText
                      : pressed ? palette::deepCopper
                      : isAtMinimum (slider) ? palette::mutedText
                                             : palette::text;
    drawValueLine (g, readout.line, juce::Colour (number), juce::Colour (enabled ? palette::mutedText : palette::dimText));
}

} // namespace tw
