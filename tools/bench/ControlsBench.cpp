#include "tools/bench/Bench.h"

#include "editors/halvane/HalvaneLayout.h"
#include "toolkit/knob/KnobBody.h"
#include "toolkit/knob/KnobMetrics.h"
#include "toolkit/lookandfeel/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

namespace
{
/** The instrument's knobs placed on their cells at a scale, each dial where its knob puts it. */
class KnobField : public juce::Component
{
public:
    KnobField (float scale, bool everyRing)
    {
        // The editor's timer rings these seven with the drift it reads from the engine.
        static const juce::StringArray drifting { "cutoff", "t1_vol", "t1_pan", "t2_vol", "t2_pan", "tx_vol", "tx_pan" };

        setLookAndFeel (&lookAndFeel);
        const auto layout = halvane::HalvaneLayout::describeLayout();
        setSize (juce::roundToInt ((float) layout.width * scale), juce::roundToInt ((float) layout.height * scale));

        int i = 0;
        for (const auto& [id, caption] : halvane::HalvaneLayout::knobCaptions())
        {
            const auto role = halvane::HalvaneLayout::knobRole (id);
            const auto m = tw::knobMetrics (role);
            auto* slider = sliders.add (new juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox));
            slider->setRange (0.0, 100.0, 0.1);
            slider->setValue ((double) ((i++ * 37 + 20) % 100), juce::dontSendNotification);
            slider->getProperties().set ("twKnobRole", role);
            if (everyRing)
                slider->getProperties().set ("twVaryRange", 0.1);
            if (everyRing || drifting.contains (id))
                slider->getProperties().set ("modDepth", 0.2);

            layout.apply (*slider, id, scale);
            const auto k = (float) slider->getWidth() / m.cellWidth;
            const auto d = juce::roundToInt (k * m.diameter);
            slider->setBounds (slider->getX() + (slider->getWidth() - d) / 2, slider->getY() + juce::roundToInt (k * m.dialTop), d, d);
            addAndMakeVisible (slider);
        }
    }

    ~KnobField() override { setLookAndFeel (nullptr); }

    int count() const { return sliders.size(); }

private:
    tw::LookAndFeel lookAndFeel;
    juce::OwnedArray<juce::Slider> sliders;
};

void benchKnobField (float scale, bool everyRing, const std::string& label)
{
    KnobField field (scale, everyRing);
    juce::Image image (juce::Image::ARGB, field.getWidth(), field.getHeight(), true, juce::SoftwareImageType());
    const auto paintOnce = [&] (int)
    {
        juce::Graphics g (image);
        field.paintEntireComponent (g, false);
    };

    paintOnce (0); // the pictures of these sizes enter the caches

    // The best of five rounds: other work on the machine only ever adds time.
    auto best = 1.0e9;
    for (int round = 0; round < 5; ++round)
        best = std::min (best, bench::secondsPerRun (10, paintOnce));
    bench::report (std::to_string (field.count()) + " knobs painted once, " + label, 1000.0 * best, "ms");
}
} // namespace

BENCH ("controls: knobs and their body pictures")
{
    benchKnobField (1.0f, false, "1216 x 704, seven rings");
    benchKnobField (2.0f, false, "2432 x 1408, seven rings");
    benchKnobField (1.0f, true, "1216 x 704, every VARY and ring");
    benchKnobField (2.0f, true, "2432 x 1408, every VARY and ring");

    tw::knobBody (60);
    bench::report ("knobBody, a size it holds", 1.0e6 * bench::secondsPerRun (100000, [] (int) { tw::knobBody (60); }), "us");

    // Fresh sizes in caches of their own, so that none is a hit and none empties the cache.
    tw::KnobBodyCache small, large;
    bench::report ("knob body, a size it lacks (34 to 73 pixels)",
                   1.0e6 * bench::secondsPerRun (40, [&] (int i) { small.get (34 + i); }), "us");
    bench::report ("knob body, a size it lacks (100 to 139 pixels)",
                   1.0e6 * bench::secondsPerRun (40, [&] (int i) { large.get (100 + i); }), "us");
}
