#include "tools/bench/Bench.h"
#include "tools/bench/EditorPaint.h"

#include "editors/halvane/HalvaneEditor.h"
#include "engine/processor/HalvaneProcessor.h"
#include "framework/LoaderPool.h"
#include "tools/testhost/DemoPhrase.h"
#include "tools/testhost/PhrasePlayer.h"

#include <memory>
#include <string>

namespace
{
constexpr int framesPerSecond = 60;
constexpr int frames = 5 * framesPerSecond;

/** CPU milliseconds of a piece of the message thread's work per call, averaged over five seconds
    of the demo phrase played in display frames between the calls (the phrase itself not counted). */
template <typename Work>
double millisecondsWhilePlaying (testhost::PhrasePlayer& player, Work&& work)
{
    double seconds = 0.0;
    for (int frame = 0; frame < frames; ++frame)
    {
        player.advance();
        const auto start = bench::threadCpuSeconds();
        work();
        seconds += bench::threadCpuSeconds() - start;
    }
    return 1000.0 * seconds / frames;
}

void paintInto (juce::Image& image, juce::Component& component)
{
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
}
} // namespace

BENCH ("editors: the instrument editor")
{
    halvane::HalvaneProcessor processor;
    // The CPU clock counts every thread: let the frozen render queued at construction finish.
    while (ambient::loaderPool().getNumJobs() > 0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

    const auto start = bench::cpuSeconds();
    std::unique_ptr<halvane::HalvaneEditor> editor (dynamic_cast<halvane::HalvaneEditor*> (processor.createEditor()));
    bench::report ("opened, " + std::to_string (editor->getNumChildComponents()) + " children",
                   1000.0 * (bench::cpuSeconds() - start), "ms");

    const auto width = editor->getWidth(), height = editor->getHeight();
    bench::reportWholePaint (*editor, width, height, "design size");
    bench::reportWholePaint (*editor, 2 * width, 2 * height, "2x");
    editor->setSize (width, height);

    testhost::PhrasePlayer player (processor, testhost::demoPhrase, testhost::demoPhraseSeconds, 48000.0,
                                   48000 / framesPerSecond);
    player.playTo (3.0);

    bench::report ("timer tick, demo phrase playing", millisecondsWhilePlaying (player, [&] { editor->timerCallback(); }), "ms");

    // What a tick marks for repainting: the seven knobs with a modulation ring.
    std::vector<std::pair<ambient::Knob*, juce::Image>> ringed;
    for (const auto* id : { "cutoff", "t1_vol", "t1_pan", "t2_vol", "t2_pan", "tx_vol", "tx_pan" })
    {
        auto* knob = editor->knobFor (id);
        ringed.emplace_back (knob, juce::Image (juce::Image::ARGB, knob->getWidth(), knob->getHeight(), true,
                                                juce::SoftwareImageType()));
    }
    bench::report ("timer tick's repaint of the ringed knobs", millisecondsWhilePlaying (player, [&]
    {
        for (auto& [knob, image] : ringed)
            paintInto (image, knob->slider);
    }), "ms");

    // One vertical-blank frame of the animated views: the movement view moves and repaints, the
    // layer boxes look and stay still.
    auto& field = editor->driftField;
    juce::Image fieldImage (juce::Image::ARGB, field.getWidth(), field.getHeight(), true, juce::SoftwareImageType());
    bench::report ("animated frame (movement view ticked and painted, boxes ticked)", millisecondsWhilePlaying (player, [&]
    {
        field.tick (1.0 / framesPerSecond);
        for (auto& box : editor->boxes)
            box->tick (1.0 / framesPerSecond);
        paintInto (fieldImage, field);
    }), "ms");
}
