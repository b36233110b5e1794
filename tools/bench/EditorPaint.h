#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace bench
{
/** Sizes an editor and reports the CPU milliseconds of one whole paint at that size, the best of
    five rounds, after one paint that fills the backdrop's and the knob bodies' caches for it. */
void reportWholePaint (juce::Component& editor, int width, int height, const std::string& label);
} // namespace bench
