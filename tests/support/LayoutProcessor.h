#pragma once

#include "framework/BaseProcessor.h"

namespace testsupport
{
/** A silent processor on the framework base with whatever parameters a test lays out. */
class LayoutProcessor : public ambient::BaseProcessor
{
public:
    explicit LayoutProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout)
        : ambient::BaseProcessor (std::move (layout), "a processor laid out by a test", 0xff8fb88d, {}, 0.0)
    {
    }

    void prepareToPlay (double, int) override {}
    void renderBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
};

/** A layout of count plain floats with the ids "p0", "p1", ... */
inline juce::AudioProcessorValueTreeState::ParameterLayout floatLayout (int count)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (int i = 0; i < count; ++i)
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "p" + juce::String (i), 1 },
                                                                 "P" + juce::String (i), 0.0f, 1.0f, 0.5f));
    return layout;
}
} // namespace testsupport
