#include "tests/support/TemporaryLibrary.h"
#include "tests/e2e/HostedBundle.h"
#include "tools/testhost/PluginHost.h"

#include <gtest/gtest.h>

// A project that plays file sources, saved by the host and reopened in a fresh instance.
namespace
{
using e2e::load;
using e2e::sampleRate;
using e2e::blockSize;

juce::ValueTree extraOf (juce::AudioPluginInstance& plugin)
{
    return testhost::processorTreeOf (plugin).getChildWithName ("EXTRA");
}

// The host's state of the plug-in with the layer sources of its own block replaced.
juce::MemoryBlock hostStateWithSources (juce::AudioPluginInstance& plugin, const juce::StringArray& layers)
{
    auto tree = testhost::processorTreeOf (plugin);
    auto extra = tree.getChildWithName ("EXTRA");
    for (int layer = 0; layer < layers.size(); ++layer)
        extra.setProperty ("layer" + juce::String (layer), layers[layer], nullptr);
    return testhost::hostStateWith (plugin, tree);
}

TEST (SourceState, FileSourcesComeBackInAFreshInstance)
{
    const testsupport::TemporaryLibrary library;
    const auto tonal = library.add (library.tonal(), { "pad.wav", "keys.wav" });
    const auto texture = library.add (library.texture(), { "rain.wav" });
    const juce::StringArray layers { tonal[1].getFullPathName(), tonal[0].getFullPathName(), texture[0].getFullPathName() };

    auto first = load();
    ASSERT_NE (first, nullptr);
    const auto project = hostStateWithSources (*first, layers);
    first->setStateInformation (project.getData(), (int) project.getSize());

    // What the first instance saves after the restore is what the project reopens with.
    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    first.reset();

    auto reopened = load();
    ASSERT_NE (reopened, nullptr);
    reopened->setStateInformation (saved.getData(), (int) saved.getSize());
    const auto extra = extraOf (*reopened);
    ASSERT_TRUE (extra.isValid());
    for (int layer = 0; layer < 3; ++layer)
        EXPECT_EQ (extra.getProperty ("layer" + juce::String (layer)).toString(), layers[layer]) << layer;
}
} // namespace
