#pragma once

#include "tools/testhost/PluginHost.h"

#include <gtest/gtest.h>

// The built bundle, loaded as a DAW loads it; a failure to load fails the calling test.
namespace e2e
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

inline std::unique_ptr<juce::AudioPluginInstance> load()
{
    juce::String error;
    auto plugin = testhost::loadPlugin (SELVINT_VST3_BUNDLE, sampleRate, blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

/** The bundle loaded with a project opened whose T1 plays this source (in the text the state
    keeps: "builtin:1", "frozen:0", a path) and whose other layers are empty. */
inline std::unique_ptr<juce::AudioPluginInstance> loadWithTonal1 (const juce::String& source)
{
    auto plugin = load();
    if (plugin == nullptr)
        return nullptr;

    auto tree = testhost::processorTreeOf (*plugin);
    auto extra = tree.getChildWithName ("EXTRA");
    extra.setProperty ("layer0", source, nullptr);
    extra.setProperty ("layer1", "none", nullptr);
    extra.setProperty ("layer2", "none", nullptr);
    const auto project = testhost::hostStateWith (*plugin, tree);
    plugin->setStateInformation (project.getData(), (int) project.getSize());
    return plugin;
}
} // namespace e2e
