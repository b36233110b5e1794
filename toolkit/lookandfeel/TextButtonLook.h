#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The text button of the toolkit's look and feel (tw::LookAndFeel draws through these).

    A button is a pill, or, when any of its edges is connected to a neighbour
    (a strip of buttons), a box rounded only at its free corners. One of seven
    looks applies: flat on a dark band; the button's own colours; on but
    disabled; on (copper); pressed; off inside a strip; raised. A text of "<" or
    ">" is drawn as a chevron.
*/
namespace tw::look
{

/** Corner size of a text button of height h: a pill unless connected. */
float textButtonCorner (const juce::Button& button, float h);

/** Side margin of the text: slim (h / 12) for a compact choice, else up to 8. */
int textButtonMargin (const juce::TextButton& button, int h);

void drawTextButtonBackground (juce::Graphics& g, juce::Button& button, juce::Colour backgroundColour,
                               bool highlighted, bool down);

/** The text, in the font the look and feel chose, or the chevron. */
void drawTextButtonText (juce::Graphics& g, juce::TextButton& button, const juce::Font& font, bool down);

} // namespace tw::look
