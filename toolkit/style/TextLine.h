#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace tw
{

/** The smallest height, in pixels, that a text is set at to make it fit its box. Archivo's lower
    case is 4.1 pixels high there and its capitals 5.4: the least that still reads on a screen of
    one pixel per unit, which is what the smallest editor size asks of its captions. */
constexpr float smallestTextHeight = 8.5f;

/** The least share of its own height that a text is set at to make it fit its box: it gives up
    at most a quarter, so that it stays in proportion with its neighbours. */
constexpr float smallestTextShare = 0.75f;

/** The text as one line: every control character (line breaks and tabs among them) becomes a
    space. Names that come from files go through it before they are shown, so that a name holding
    a line break keeps to its line; what is stored keeps the characters. */
juce::String oneLine (const juce::String& text);

/** The height a line is set at to fit the width: its own when it fits at it; otherwise the height
    made just small enough to fit, but not smaller than the given height (and never larger than
    its own). widthAt gives the line's drawn width when it is set at a height, so that a line of
    several fonts shrinks them all alike. Below that floor the line stays too wide and whoever
    draws it squeezes or shortens it. A width of 0 or less leaves the height as it is. */
float heightToFit (float height, float width, float smallestHeight, const std::function<float (float)>& widthAt);

/** The font at the height that fits the text to the width (heightToFit). */
juce::Font fontToFit (const juce::Font& font, const juce::String& text, float width, float smallestHeight);

/** The font fitted down to the toolkit's own floor: smallestTextShare of its height, and never
    below smallestTextHeight. */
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
