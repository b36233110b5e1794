#include "tools/bench/Bench.h"

#include "toolkit/scopes/Trace.h"
#include "toolkit/sources/SampleBox.h"

#include <cmath>

namespace
{
/** CPU microseconds per frame: the component painted, with its children, into an image at a
    display scale, as the screen's paint would. */
double microsecondsPerFrame (juce::Component& view, float displayScale, int frames)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) view.getWidth() * displayScale),
                       juce::roundToInt ((float) view.getHeight() * displayScale), true, juce::SoftwareImageType());
    return 1.0e6 * bench::secondsPerRun (frames, [&] (int)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (displayScale));
        view.paintEntireComponent (g, true);
    });
}
} // namespace

BENCH ("views: sample box and trace frames")
{
    // A layer's box at the editor's design size, showing a long sample's 2,048-bin overview.
    std::vector<float> overview (2048);
    for (size_t i = 0; i < overview.size(); ++i)
        overview[i] = 0.5f + 0.45f * std::sin ((float) i * 0.037f);

    tw::scope::WaveSource source;
    source.fillLane = [&overview] (int, float* levels, int count)
    {
        const auto n = (int) overview.size();
        for (int i = 0; i < count; ++i)
            levels[i] = overview[(size_t) juce::jmin (i * n / count, n - 1)];
    };
    source.region = [] { return std::make_pair (0.2f, 0.7f); };
    source.setRegion = [] (float, float) {};
    tw::SampleBox::Actions actions;
    actions.load = [] (const juce::File&) {};
    actions.dice = [] {};
    actions.clear = [] {};
    actions.caption = [] { return juce::String ("T1  Glass Choir"); };
    tw::SampleBox box (std::move (source), std::move (actions), juce::Colour (0xff79a8b8), "Drop audio here or click to load");
    box.scale = 1.0f;
    box.setSize (392, 98);

    // A trace with a full two seconds of a moving value, as sixty frames a second leave it.
    int serial = 0;
    tw::scope::Trace trace ([&serial] (double)
    {
        ++serial;
        return tw::scope::Sample { std::sin ((float) serial * 0.05f), serial, true, {} };
    }, juce::Colour (0xffeaa964));
    trace.scale = 1.0f;
    trace.setSize (400, 200);
    for (int i = 0; i < 600; ++i)
        trace.tick (1.0 / 60.0);

    for (const auto displayScale : { 1.0f, 2.0f })
    {
        const auto label = " at scale " + std::to_string ((int) displayScale);
        bench::report ("sample box 392 x 98, 2048-bin overview, one frame" + label, microsecondsPerFrame (box, displayScale, 400), "us");
        bench::report ("trace 400 x 200, two seconds of points, one frame" + label, microsecondsPerFrame (trace, displayScale, 400), "us");
    }
}
