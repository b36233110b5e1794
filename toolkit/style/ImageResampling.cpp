/*
 * Scales an image to an exact size, halving it while it is at least twice the target width, so the
 * final high-quality rescale spans less than a factor of two.
 */
#include "toolkit/style/ImageResampling.h"

namespace tw
{

juce::Image resampleSmoothly (const juce::Image& image, int width, int height)
{
    auto current = image;

    // Only the width is tested; the height halves with it. For example, going from 1000 to 200
    // wide halves to 500 and then 250, then rescales to 200.
    while (current.getWidth() >= 2 * width && current.getWidth() > 1)
        current = current.rescaled (juce::jmax (1, current.getWidth() / 2),
                                    juce::jmax (1, current.getHeight() / 2),
                                    juce::Graphics::highResamplingQuality);

    // An image already at the target size returns without another rescale.
    if (current.getWidth() == width && current.getHeight() == height)
        return current;

    return current.rescaled (width, height, juce::Graphics::highResamplingQuality);
}

} // namespace tw
