#include "toolkit/style/TextLine.h"

#include "toolkit/style/Fonts.h"

namespace tw
{

namespace
{
bool isControl (juce::juce_wchar c) noexcept
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

bool hasControl (const juce::String& text) noexcept
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (isControl (p.getAndAdvance()))
            return true;
    return false;
}

/** The width the text takes when it is drawn fitted: JUCE trims it first. */
float drawnWidth (const juce::Font& font, const juce::String& text)
{
    return textWidth (font, text.trim());
}
} // namespace

juce::String oneLine (const juce::String& text)
{
    if (! hasControl (text))
        return text;

    juce::String shown;
    shown.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        shown += isControl (c) ? juce::juce_wchar (' ') : c;
    }
    return shown;
}

float heightToFit (float height, float width, float smallestHeight, const std::function<float (float)>& widthAt)
{
    const auto measured = widthAt (height);
    if (width <= 0.0f || measured <= width)
        return height;

    const auto floor = juce::jmin (smallestHeight, height);
    auto fitted = juce::jmax (floor, height * width / measured);

    // The glyph positions are rounded on their way, so at the exact ratio the line may come out
    // a hair wider than the width, which would cost it its last letters; a hundred-thousandth
    // less never shows.
    if (fitted > floor && widthAt (fitted) > width)
        fitted = juce::jmax (floor, fitted * (1.0f - 1.0e-5f));
    return fitted;
}

juce::Font fontToFit (const juce::Font& font, const juce::String& text, float width, float smallestHeight)
{
    const auto height = heightToFit (font.getHeight(), width, smallestHeight,
                                     [&] (float h) { return drawnWidth (font.withHeight (h), text); });
    return height == font.getHeight() ? font : font.withHeight (height);
}

juce::Font fontToFit (const juce::Font& font, const juce::String& text, float width)
{
    return fontToFit (font, text, width, juce::jmax (smallestTextShare * font.getHeight(), smallestTextHeight));
}

bool TextLine::fits() const
{
    return drawnWidth (font, text) <= box.getWidth() && font.getHeight() <= box.getHeight();
}

TextLine fitLine (const juce::String& text, const juce::Font& font, juce::Rectangle<float> box)
{
    auto shown = oneLine (text);
    auto fitted = fontToFit (font, shown, box.getWidth());
    return { std::move (shown), std::move (fitted), box };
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
