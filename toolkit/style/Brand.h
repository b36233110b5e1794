#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tw
{

/** The maker's mark: nine strands fanning out from one wave, thickest and
    brightest in the middle. It is 2.3 times as wide as the area is high (or the
    area's width, when less) and may reach beyond the area's height. */
void drawBrandMark (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);

/** The mark followed by the maker's name, as one block placed at the left of the
    area, or at its right or centre by juce::Justification's horizontal flags.
    Returns the width the block takes. */
float drawBrand (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour textColour, int justificationFlags);

/** The width drawBrand needs at this height when nothing is cut. */
float brandWidth (float height);

} // namespace tw
