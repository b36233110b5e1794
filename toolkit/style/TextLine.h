#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tw
{

/** The smallest height, in pixels, that a text is set at to make it fit its box. Archivo's lower
    case is 4.1 pixels high there and its capitals 5.4: the least that still reads on a screen of
    one pixel per unit, which is what the smallest editor size asks of its captions. */
constexpr float smallestTextHeight = 8.5f;

/** The text as one line: every control character (line breaks and tabs among them) becomes a
    space. Names that come from files go through it before they are shown, so that a name holding
    a line break keeps to its line; what is stored keeps the characters. */
juce::String oneLine (const juce::String& text);

/** The font at its own height when the text fits the width in it; otherwise the font made just
    small enough to fit, but not smaller than the given height (and never larger than its own).
    Below that floor the text stays too wide and whoever draws it squeezes or shortens it. A
    width of 0 or less leaves the font as it is. */
juce::Font fontToFit (const juce::Font& font, const juce::String& text, float width, float smallestHeight);

/** The toolkit's own floor: a text gives up at most a quarter of its height, so that it stays in
    proportion with its neighbours, and never goes below smallestTextHeight. */
juce::Font fontToFit (const juce::Font& font, const juce::String& text, float width);

/** One line of text as it is painted: the text, the font it is set in and the box it is set into. */
struct TextLine
{
    juce::String text;
    juce::Font font;
    juce::Rectangle<float> box;

    /** Whether the text lies whole inside the box in its font, measured as it is drawn. */
    bool fits() const;
};

/** The text made one line and set into the box at the font, made smaller to fit the box's width
    by the toolkit's floor (fontToFit). */
TextLine fitLine (const juce::String& text, const juce::Font& font, juce::Rectangle<float> box);

/** Draws the line into its box, justified. A text still too wide at its font ends in an ellipsis
    rather than being cut at the box's edge. */
void drawLine (juce::Graphics& g, const TextLine& line, juce::Justification justification);

} // namespace tw
