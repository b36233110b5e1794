#pragma once

#include "framework/BaseProcessor.h"

#include <functional>

// A small instrument on the framework base: a skewed float, an integer 1..8, an on/off and a
// choice, optionally padded with extra floats; its render hook records what it was handed.
namespace testsupport
{
juce::AudioProcessorValueTreeState::ParameterLayout makeTestLayout (int extraFloats = 0);

class TestProcessor : public ambient::BaseProcessor
{
public:
    explicit TestProcessor (int extraFloats = 0, std::vector<Program> programs = {});

    void prepareToPlay (double, int) override {}
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    std::function<void (juce::AudioBuffer<float>&, juce::MidiBuffer&)> onRender;
    int renderCount = 0;

    using ambient::BaseProcessor::rawValues;
};

/** A one-shot ambient::VaryState::reroll stand-in: how many xorshift32 steps turn `from` into `to`. */
int xorshiftStepsBetween (std::uint32_t from, std::uint32_t to, int limit = 1000);
} // namespace testsupport
