#include "toolkit/style/TextLine.h"

#include "toolkit/style/Fonts.h"

namespace tw
{

namespace
{
/** The width the text takes when it is drawn fitted: JUCE trims it first. */
float drawnWidth (const juce::Font& font, const juce::String& text)
{
    return textWidth (font, text.trim());
}
} // namespace

juce::Font fontToFit (const juce::Font& font, const juce::String& text, float width, float smallestHeight)
{
    const auto measured = drawnWidth (font, text);
    if (width <= 0.0f || measured <= width)
        return font;

    const auto floor = juce::jmin (smallestHeight, font.getHeight());
    auto fitted = font.withHeight (juce::jmax (floor, font.getHeight() * width / measured));

    // The glyph positions are rounded on their way, so at the exact ratio the text may come out
    // a hair wider than the width, which would cost it its last letters; a hundred-thousandth
    // less never shows.
    if (fitted.getHeight() > floor && drawnWidth (fitted, text) > width)
        fitted = fitted.withHeight (juce::jmax (floor, fitted.getHeight() * (1.0f - 1.0e-5f)));
    return fitted;
}

juce::Font fontToFit (const juce::Font& font, const juce::String& text, float width)
{
    return fontToFit (font, text, width, juce::jmax (0.75f * font.getHeight(), smallestTextHeight));
}

bool TextLine::fits() const
{
    return drawnWidth (font, text) <= box.getWidth() && font.getHeight() <= box.getHeight();
}

TextLine fitLine (const juce::String& text, const juce::Font& font, juce::Rectangle<float> box)
{
    return { text, fontToFit (font, text, box.getWidth()), box };
}

void drawLine (juce::Graphics& g, const TextLine& line, juce::Justification justification)
{
    // One line, never squeezed: past its floor a text is shortened instead.
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (line.font, line.text, line.box.getX(), line.box.getY(), line.box.getWidth(), line.box.getHeight(),
                          justification, 1, 1.0f);
    glyphs.draw (g);
}

} // namespace tw
