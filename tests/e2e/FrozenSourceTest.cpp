#include "tests/e2e/HostedBundle.h"
#include "tests/support/WaitUntil.h"
#include "tools/testhost/PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>

// A frozen source is rendered in the background after the plug-in loads; once it is installed
// the layer plays it instead of the source it had before. The notes play in real time, as a
// DAW's transport plays them: an offline render would wait for the source.
namespace
{
using e2e::loadWithTonal1;
using e2e::sampleRate;
using e2e::blockSize;

juce::AudioBuffer<float> playNote (juce::AudioPluginInstance& plugin)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    return testhost::render (plugin, midi, { sampleRate, blockSize, 0.25 }, false);
}

bool sameAudio (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (channel, i) != b.getSample (channel, i))
                return false;
    return true;
}

TEST (FrozenSource, PlaysOnceTheBankIsReady)
{
    // What the layer sounds before the frozen source arrives: the built-in it already had.
    auto reference = loadWithTonal1 ("builtin:1");
    auto frozen = loadWithTonal1 ("frozen:0");
    ASSERT_NE (reference, nullptr);
    ASSERT_NE (frozen, nullptr);
    const auto before = playNote (*reference);

    // Each look renders a note, which the render in the background competes with: look seldom.
    juce::AudioBuffer<float> now;
    ASSERT_TRUE (testsupport::pollUntil ([&] {
        now = playNote (*frozen);
        return ! sameAudio (before, now);
    }, 250)) << "the frozen source never replaced the built-in";

    EXPECT_GT (now.getMagnitude (0, now.getNumSamples()), 0.001f);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < now.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (now.getSample (channel, i)));
}
} // namespace
