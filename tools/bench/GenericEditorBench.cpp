#include "tools/bench/Bench.h"

#include "editors/framework/generic/GenericEditor.h"
#include "engine/processor/HalvaneProcessor.h"
#include "framework/LoaderPool.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{
/** CPU milliseconds per whole paint of the editor at a size, the best of five rounds, after
    one paint that fills the backdrop's and the knob bodies' caches for that size. */
void benchWholePaint (juce::Component& editor, int width, int height, const std::string& label)
{
    editor.setSize (width, height);
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
    const auto paintOnce = [&] (int)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, false);
    };
    paintOnce (0);

    auto best = 1.0e9;
    for (int round = 0; round < 5; ++round)
        best = std::min (best, bench::secondsPerRun (5, paintOnce));
    bench::report ("painted whole, " + label + " (" + std::to_string (editor.getWidth()) + " x "
                       + std::to_string (editor.getHeight()) + ")",
                   1000.0 * best, "ms");
}
} // namespace

BENCH ("editors: the instrument's generic editor")
{
    halvane::HalvaneProcessor processor;
    // The CPU clock counts every thread: let the frozen render queued at construction finish.
    while (ambient::loaderPool().getNumJobs() > 0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

    const auto start = bench::cpuSeconds();
    auto editor = std::make_unique<ambient::GenericEditor> (processor);
    bench::report ("opened, " + std::to_string (editor->getNumChildComponents()) + " children",
                   1000.0 * (bench::cpuSeconds() - start), "ms");

    const auto width = editor->getWidth(), height = editor->getHeight();
    benchWholePaint (*editor, width, height, "design size");
    benchWholePaint (*editor, 2 * width, 2 * height, "2x");
}
