#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The toggle button of the toolkit's look and feel: a small switch with its
    text beside it. */
namespace tw::look
{

void drawToggleSwitch (juce::Graphics& g, juce::ToggleButton& button, bool highlighted);

/** The width a toggle button needs for its text: the text at 12.5 and 36 more. */
int toggleSwitchWidthForText (const juce::ToggleButton& button);

} // namespace tw::look
