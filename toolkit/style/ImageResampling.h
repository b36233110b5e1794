#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tw
{

/** Resamples an image to exactly width x height with high quality. Large
    reductions first halve the image step by step, so they stay smooth instead
    of skipping source pixels. Every step keeps at least one pixel. */
juce::Image resampleSmoothly (const juce::Image& image, int width, int height);

} // namespace tw
