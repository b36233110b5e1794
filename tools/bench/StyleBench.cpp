/*
 * Times the toolkit's drawing: the backdrop at a first size, at sizes not seen before and from its
 * cache, panels painted into an 800 x 500 software image, and a help-bar tick. secondsPerRun gives
 * seconds per call, scaled here to ms or us for each report.
 */
#include "tools/bench/Bench.h"

#include "toolkit/style/Backdrop.h"
#include "toolkit/help/HelpBar.h"
#include "toolkit/style/Panel.h"

#include <juce_gui_basics/juce_gui_basics.h>

using bench::secondsPerRun;

BENCH ("style: backdrop and panel painting")
{
    // Each size is new to the cache the first time, so this is decode (once) plus scaling.
    bench::report ("backdrop first 800 x 500 (decode and scale)", 1000.0 * secondsPerRun (1, [] (int) { tw::backdrop (800, 500); }), "ms");
    // The width falls by one pixel a run, 2000 down to 1991, so no call hits a cached size.
    bench::report ("backdrop new size near 2000 x 1250 (scale)",
                   1000.0 * secondsPerRun (10, [] (int i) { tw::backdrop (2000 - i, 1250); }), "ms");
    // 800 x 500 was made by the first report, so all 10,000 calls find it cached.
    bench::report ("backdrop cached size", 1.0e6 * secondsPerRun (10000, [] (int) { tw::backdrop (800, 500); }), "us");

    // Cleared to transparent; every panel draw goes onto the same image through one Graphics.
    juce::Image image (juce::Image::ARGB, 800, 500, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    bench::report ("drawPanel 360 x 240 with title", 1.0e6 * secondsPerRun (500, [&] (int)
    {
        tw::drawPanel (g, { 20, 20, 360, 240 }, "Filter", 1.0f);
    }), "us");
    bench::report ("drawScopePanel 300 x 120", 1.0e6 * secondsPerRun (500, [&] (int)
    {
        tw::scope::drawScopePanel (g, { 20, 20, 300, 120 }, 1.0f);
    }), "us");

    juce::Component editor;
    tw::HelpBar bar;
    juce::Slider knob;
    editor.addAndMakeVisible (bar);
    editor.addAndMakeVisible (knob);
    // The knob carries help text before timing; passing the same knob on every tick stands for a
    // pointer resting on it.
    tw::setHelp (knob, "Cutoff", "Filter cutoff frequency");
    bench::report ("help bar tick, pointer still", 1.0e6 * secondsPerRun (20000, [&] (int) { bar.update (&knob); }), "us");
}
