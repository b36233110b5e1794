/*
 * Times the generic editor for a processor: CPU milliseconds to construct it, then whole paints at
 * its own size and at twice each side. Construction is read off the process-wide CPU clock, so the
 * pool is drained first.
 */
#include "tools/bench/Bench.h"
#include "tools/bench/EditorPaint.h"

#include "editors/framework/generic/GenericEditor.h"
#include "engine/processor/HalvaneProcessor.h"
#include "framework/LoaderPool.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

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

    // Read before painting, so both paint sizes derive from the size the editor chose.
    const auto width = editor->getWidth(), height = editor->getHeight();
    bench::reportWholePaint (*editor, width, height, "design size");
    bench::reportWholePaint (*editor, 2 * width, 2 * height, "2x");
}
