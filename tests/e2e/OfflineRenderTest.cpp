#include "tests/e2e/HostedBundle.h"
#include "tests/support/SourceFixtures.h"
#include "tests/support/TemporaryLibrary.h"
#include "tools/testhost/PluginHost.h"

#include <gtest/gtest.h>

#include <cstring>

// A project whose layer plays a long file, rendered as the test host and a DAW's export render
// it: at once after the project is opened, while the file is still being decoded. Each render
// of it must be the same, and play the file from its start.
namespace
{
using e2e::sampleRate;
using e2e::blockSize;

/** A fresh instance that opens a project with this source on T1 and the other layers empty, and
    renders a held note at once. */
juce::AudioBuffer<float> renderedOnOpening (const juce::String& source)
{
    const auto plugin = e2e::loadWithTonal1 (source);
    if (plugin == nullptr)
        return {};
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);
    return testhost::render (*plugin, midi, { sampleRate, blockSize, 1.0 });
}

/** Whether two renders hold the same first samples, bit for bit. */
bool same (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int samples)
{
    const auto bytes = sizeof (float) * (size_t) samples;
    return samples <= a.getNumSamples() && samples <= b.getNumSamples()
           && std::memcmp (a.getReadPointer (0), b.getReadPointer (0), bytes) == 0
           && std::memcmp (a.getReadPointer (1), b.getReadPointer (1), bytes) == 0;
}

TEST (OfflineRender, StartsOnceEveryLayerHasItsSource)
{
    const testsupport::TemporaryLibrary library; // empty: the layers play what the project asks
    // A minute, the most a layer decodes: it takes longer to decode than a render to start.
    const auto file = library.root().getChildFile ("long pad.wav");
    testsupport::writeSineWav (file, 2, 60 * (int) sampleRate, sampleRate);

    const auto first = renderedOnOpening (file.getFullPathName());
    const auto second = renderedOnOpening (file.getFullPathName());
    // What T1 plays until its file is installed: the built-in it had before the project.
    const auto before = renderedOnOpening ("builtin:1");
    ASSERT_GT (first.getMagnitude (0, first.getNumSamples()), 0.01f);
    EXPECT_TRUE (same (first, second, first.getNumSamples())) << "the renders heard the file arrive at different moments";
    const auto opening = (int) (0.1 * sampleRate);
    EXPECT_FALSE (same (first, before, opening)) << "the render's first tenth of a second did not play the file";
}
} // namespace
