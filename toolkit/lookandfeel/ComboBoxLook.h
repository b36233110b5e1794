#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The combo box of the toolkit's look and feel: a raised box with a small
    arrow, or a flat one on a dark band. Boxes narrower than 2.4 times their
    height have no arrow and give its room to the text. */
namespace tw::look
{

void drawComboBoxBody (juce::Graphics& g, int width, int height, bool down, juce::ComboBox& box);

/** Where the box's text label goes: inside the margins, clear of the arrow. */
juce::Rectangle<int> comboBoxTextArea (const juce::ComboBox& box);

} // namespace tw::look
