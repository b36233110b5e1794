/*
 * Paints the whole editor into one reused image: one untimed paint first, then five rounds of five
 * paints each, keeping the fastest round's mean.
 */
#include "tools/bench/EditorPaint.h"

#include "tools/bench/Bench.h"

#include <algorithm>

namespace bench
{
void reportWholePaint (juce::Component& editor, int width, int height, const std::string& label)
{
    editor.setSize (width, height);
    // Sized from the editor after setSize, so the image matches the size the editor took.
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
    const auto paintOnce = [&] (int)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, false);
    };
    paintOnce (0);

    auto best = 1.0e9;
    for (int round = 0; round < 5; ++round)
        best = std::min (best, secondsPerRun (5, paintOnce));
    report ("painted whole, " + label + " (" + std::to_string (editor.getWidth()) + " x "
                + std::to_string (editor.getHeight()) + ")",
            1000.0 * best, "ms");
}
} // namespace bench
