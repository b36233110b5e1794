#pragma once

#include <juce_graphics/juce_graphics.h>

namespace assetgen
{
    /** A dark, round, machined knob body on a transparent square of the given side.
        The body's radius is 0.375 of the side (it spans 45/60 of the picture) and only
        a soft shadow reaches beyond it, since the knob renderer draws its own rims
        and value arc around the body. */
    juce::Image paintKnobBody (int side);
}
