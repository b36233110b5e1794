#pragma once

#include <juce_graphics/juce_graphics.h>

namespace assetgen
{
    /** The editor backdrop: a dark, warm, abstract field of soft copper glows and
        faint flowing strands, with most of its detail in the upper half and a
        light grain. Deterministic: the same size always gives the same pixels. */
    juce::Image paintBackdrop (int width, int height);
}
