#pragma once

#include <juce_graphics/juce_graphics.h>

// Real input, as a person gives it: xdotool sends X events through the server's test extension, so
// they reach whichever window the server delivers them to, exactly as a mouse and a keyboard would.
// Positions are on the display. Each call returns once xdotool has finished; false when it failed.
namespace window::input
{
bool moveTo (juce::Point<int> onDisplay);
bool pressButton (int button = 1);
bool releaseButton (int button = 1);
/** Clicks count times in quick succession (a double-click for 2) where the pointer is. */
bool click (int count = 1);
/** X key names: "Down", "Return", "Escape", "alt"... */
bool holdKey (const char* name);
bool releaseKey (const char* name);
bool tapKey (const char* name);
} // namespace window::input
