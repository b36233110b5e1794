#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw
{

/** A value text split at its last space into number and unit ("0.50 s" is
    "0.50" and "s"); a text without a space, or whose only space leads, is all
    number. With wholeNumber, a number made only of "-0123456789." is rounded to
    the nearest integer ("12.6 %" becomes "13" and "%"); "-inf dB" stays as it is. */
struct ValueTextParts
{
    juce::String number;
    juce::String unit;
};

ValueTextParts splitValueText (const juce::String& text, bool wholeNumber);

/** A value text as it is painted: the number and the unit beside it in their fonts, on one
    baseline, the two centred together in a box. The widths are the parts' own, measured in
    those fonts; the gap is 0 without a unit. */
struct ValueLine
{
    ValueTextParts parts;
    juce::Font numberFont, unitFont;
    float gap = 0.0f, numberWidth = 0.0f, unitWidth = 0.0f;
    juce::Rectangle<float> box;

    float width() const noexcept { return numberWidth + gap + unitWidth; }

    /** Whether number and unit lie whole inside the box in their fonts. */
    bool fits() const;
};

/** The value text set into the box at these fonts and gap, all made smaller together to fit the
    box's width by the toolkit's rule for fitting a line (heightToFit), giving up at most
    smallestTextShare of their size, below the captions' floor where a value needs it to be shown
    whole (a six-digit value in the smallest knob). A line still too wide there is drawn with its
    unit at the box's end and its number ended in an ellipsis, inside the box. */
ValueLine fitValueLine (ValueTextParts parts, const juce::Font& numberFont, const juce::Font& unitFont, float gap,
                        juce::Rectangle<float> box);

/** The boxed readout as it is set into an area: its pill, and inside the pill, clear of its
    outline, the value text fitted to the room the pill leaves it. */
struct ValueReadout
{
    juce::Rectangle<float> pill;
    ValueLine line;
};

/** The readout of a text in an area at a scale (the caller's design unit), as
    drawValueReadout paints it. */
ValueReadout valueReadout (juce::Rectangle<float> area, float scale, const juce::String& text, bool wholeNumber);

/** The text under a knob. At rest it is drawn whole and quiet; while the pointer
    is over the slider (or its preview state is hovered or pressed) the slider's
    own text for its value is shown instead, with the number in the monospace
    font and the unit beside it on the same baseline. The area is re-centred to
    at least 1.2 text heights; scale is the caller's design unit. Either text is
    set smaller to fit the area's width by the toolkit's rule for a line. */
void drawValueText (juce::Graphics& g, juce::Rectangle<float> area, float scale, juce::Slider& slider,
                    const juce::String& text, bool wholeNumber);

/** The boxed readout under a large knob: the number and unit in a dark pill
    whose outline and text warm up while the slider is hovered and pressed. */
void drawValueReadout (juce::Graphics& g, juce::Rectangle<float> area, float scale, juce::Slider& slider,
                       const juce::String& text, bool wholeNumber);

} // namespace tw
