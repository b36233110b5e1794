#include "toolkit/knob/ValueText.h"

#include "toolkit/knob/KnobState.h"
#include "toolkit/style/Fonts.h"
#include "toolkit/style/Palette.h"

namespace tw
{

namespace
{
constexpr float atMinimumBelow = 0.002f;

/** Number and unit, measured, drawn as one group centred in an area, meeting on one baseline. */
struct ValueGroup
{
    ValueTextParts parts;
    juce::Font numberFont, unitFont;
    float gap, numberWidth, unitWidth;

    ValueGroup (ValueTextParts p, juce::Font number, juce::Font unit, float unitGap)
        : parts (std::move (p)), numberFont (number), unitFont (unit),
          gap (parts.unit.isEmpty() ? 0.0f : unitGap),
          numberWidth (textWidth (numberFont, parts.number)),
          unitWidth (parts.unit.isEmpty() ? 0.0f : textWidth (unitFont, parts.unit))
    {
    }

    float width() const { return numberWidth + gap + unitWidth; }

    void draw (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour numberColour, juce::Colour unitColour) const
    {
        const auto x = area.getCentreX() - width() / 2.0f;

        g.setColour (numberColour);
        g.setFont (numberFont);
        g.drawText (parts.number, juce::Rectangle<float> (x, area.getY(), numberWidth + 1.0f, area.getHeight()),
                    juce::Justification::centredLeft, false);

        if (parts.unit.isEmpty())
            return;

        // Each box centres its text, so the unit moves down by half the difference of the ascents.
        const auto ascent = [] (const juce::Font& f) { return f.getHeight() * f.getAscent() / (f.getAscent() + f.getDescent()); };
        const auto drop = (ascent (numberFont) - ascent (unitFont)) / 2.0f;

        g.setColour (unitColour);
        g.setFont (unitFont);
        g.drawText (parts.unit, juce::Rectangle<float> (x + numberWidth + gap, area.getY() + drop, unitWidth + 1.0f,
                                                        area.getHeight()),
                    juce::Justification::centredLeft, false);
    }
};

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
    return text.isNotEmpty() && text.containsOnly ("-0123456789.");
}
} // namespace

ValueTextParts splitValueText (const juce::String& text, bool wholeNumber)
{
    const auto space = text.lastIndexOfChar (' ');
    ValueTextParts parts;

    if (space <= 0)
        parts.number = text;
    else
    {
        parts.number = text.substring (0, space);
        parts.unit = text.substring (space + 1);
    }

    if (wholeNumber && isNumeral (parts.number))
        parts.number = juce::String (juce::roundToInt (parts.number.getDoubleValue()));

    return parts;
}

void drawValueText (juce::Graphics& g, juce::Rectangle<float> area, float scale, juce::Slider& slider,
                    const juce::String& text, bool wholeNumber)
{
    const auto h = juce::jmax (11.0f * scale, 10.3f);
    area = area.withSizeKeepingCentre (area.getWidth(), juce::jmax (1.2f * h, area.getHeight()));

    const auto previewing = isPreviewingHoverOrPress (slider);
    const auto shown = previewing ? slider.getTextFromValue (slider.getValue()) : text;

    if (! slider.isMouseOverOrDragging() && ! previewing)
    {
        const auto caption = juce::Colour (palette::captionText);
        g.setColour (slider.isEnabled() ? caption.withMultipliedAlpha (0.8f) : juce::Colour (palette::dimText));
        g.setFont (archivo (h));
        g.drawText (shown, area, juce::Justification::centred, false);
        return;
    }

    const ValueGroup group (splitValueText (shown, wholeNumber), monoFont (h, true),
                            archivo (juce::jmax (11.0f * scale, 10.0f)), juce::jmax (2.0f * scale, 1.5f));

    const auto pressed = slider.isMouseButtonDown() || knobPreviewState (slider) == 2;
    const auto number = isAtMinimum (slider) ? palette::mutedText : pressed ? palette::deepCopper : palette::valueNumber;
    group.draw (g, area, juce::Colour (number), juce::Colour (palette::mutedText));
}

void drawValueReadout (juce::Graphics& g, juce::Rectangle<float> area, float scale, juce::Slider& slider,
                       const juce::String& text, bool wholeNumber)
{
    const auto enabled = slider.isEnabled();
    const auto preview = knobPreviewState (slider);
    const auto pressed = enabled && (slider.isMouseButtonDown() || preview == 2);
    const auto hot = enabled && (pressed || slider.isMouseOverOrDragging() || preview == 1);

    const auto textSize = juce::jmax (11.0f * scale, 10.0f);
    const ValueGroup group (splitValueText (text, wholeNumber), monoFont (textSize, true),
                            archivo (juce::jmax (10.5f * scale, 10.0f)), juce::jmax (2.5f * scale, 1.5f));

    const auto bh = juce::jmax (1.45f * textSize, area.getHeight());
    auto bw = juce::jmin (area.getWidth(), 44.0f * scale);
    if (bw <= group.width() + 18.0f * scale)
        bw = juce::jmin (area.getWidth() - 2.0f * scale, group.width() + 18.0f * scale);

    const auto pill = area.withSizeKeepingCentre (bw, bh);
    const auto radius = bh / 2.0f;
    const auto t = juce::jmax (0.75f * scale, 1.0f);
    const juce::Colour black (palette::black);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (pressed ? palette::warmDarkTop : palette::background), pill.getY(),
                                                       juce::Colour (pressed ? palette::warmDarkBottom : palette::readoutBottom),
                                                       pill.getBottom()));
    g.fillRoundedRectangle (pill, radius);

    {
        juce::Graphics::ScopedSaveState state (g);
        juce::Path outline;
        outline.addRoundedRectangle (pill, radius);
        g.reduceClipRegion (outline);
        g.setGradientFill (juce::ColourGradient::vertical (black.withAlpha ((juce::uint8) 0x72), pill.getY(),
                                                           black.withAlpha (0.0f), pill.getY() + 3.0f * scale));
        g.fillRect (pill.withHeight (3.0f * scale));
    }

    g.setColour (juce::Colour (palette::white).withAlpha ((juce::uint8) 0x14));
    g.drawLine (pill.getX() + radius, pill.getBottom() + t / 2.0f, pill.getRight() - radius, pill.getBottom() + t / 2.0f, t);

    g.setColour (pressed ? juce::Colour (palette::copper)
                 : hot   ? juce::Colour (palette::dimmed).withAlpha ((juce::uint8) 0xbf)
                         : juce::Colour (palette::outline));
    g.drawRoundedRectangle (pill.reduced (t / 2.0f), radius, t);

    const auto number = ! enabled ? palette::dimText
                      : pressed ? palette::deepCopper
                      : isAtMinimum (slider) ? palette::mutedText
                                             : palette::text;
    group.draw (g, pill, juce::Colour (number), juce::Colour (enabled ? palette::mutedText : palette::dimText));
}

} // namespace tw
