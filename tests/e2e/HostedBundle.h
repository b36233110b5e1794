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
} // namespace e2e
