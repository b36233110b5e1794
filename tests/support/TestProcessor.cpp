/*
 * Builds the test instrument's parameter layout and its render hook, and counts xorshift steps
 * between two states for tests of rerolling.
 */
#include "tests/support/TestProcessor.h"

#include "framework/ParameterHelpers.h"

namespace testsupport
{
juce::AudioProcessorValueTreeState::ParameterLayout makeTestLayout (int extraFloats)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    ambient::addFloat (layout, "freq", "Frequency", 20.0f, 20000.0f, 1000.0f, "Hz", 1000.0f);
    layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { "count", 1 }, "Count", 1, 8, 4));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "on", 1 }, "On", true));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "mode", 1 }, "Mode",
                                                              juce::StringArray { "A", "B", "C" }, 0));
    // Extra floats are "extra0", "extra1" and so on, each from 0 to 1 with default 0.5, the id
    // doubling as the name.
    for (int i = 0; i < extraFloats; ++i)
    {
        const auto id = "extra" + juce::String (i);
        ambient::addFloat (layout, id.toRawUTF8(), id.toRawUTF8(), 0.0f, 1.0f, 0.5f, "", -1.0f);
    }
    return layout;
}

TestProcessor::TestProcessor (int extraFloats, std::vector<Program> programList)
    : ambient::BaseProcessor (makeTestLayout (extraFloats), "a test instrument", 0xff336699, programList, 1.5)
{
}

void TestProcessor::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    ++renderCount;
    // Without a hook the block is only counted, and the buffer is left as the caller handed it.
    if (onRender)
        onRender (buffer, midi);
}

int xorshiftStepsBetween (std::uint32_t from, std::uint32_t to, int limit)
{
    // The match is tested before each step, so equal states give 0 and a match after three steps
    // gives 3; limit + 1 states are tried before -1 is returned.
    for (int steps = 0; steps <= limit; ++steps)
    {
        if (from == to)
            return steps;
        ambient::VaryState::unitOffset (from);
    }
    return -1;
}
} // namespace testsupport
