// libFuzzer target: a state block from a project file is outside input. Restoring any bytes
// must never crash, hang or allocate without bound, and must leave every parameter finite and
// the program index inside the list. Built and run by tools/fuzz/run-state.

#include "framework/BaseProcessor.h"
#include "framework/ParameterHelpers.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    ambient::addFloat (layout, "freq", "Frequency", 20.0f, 20000.0f, 1000.0f, "Hz", 1000.0f);
    layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { "count", 1 }, "Count", 1, 8, 4));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "on", 1 }, "On", true));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "mode", 1 }, "Mode",
                                                              juce::StringArray { "A", "B", "C" }, 0));
    return layout;
}

class FuzzProcessor : public ambient::BaseProcessor
{
public:
    FuzzProcessor() : ambient::BaseProcessor (makeLayout(), "fuzz", 0xff000000, { { "One", { { "freq", 300.0f } } } }, 1.0) {}
    void prepareToPlay (double, int) override {}
    void renderBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
};

void check (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "state fuzzer: %s\n", what);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static FuzzProcessor processor;
    processor.setStateInformation (data, (int) size);

    for (auto* parameter : processor.getParameters())
        check (std::isfinite (parameter->getValue()), "a parameter is not finite");
    for (const auto* id : { "freq", "count", "on", "mode" })
        check (std::isfinite (*processor.getParameterPointer (id)), "an engine cell is not finite");
    check (juce::isPositiveAndBelow (processor.getCurrentProgram(), processor.getNumPrograms()), "program index");
    check (std::isfinite ((double) processor.parameters.state.getProperty ("randomAmount")), "random amount");

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    check (saved.getSize() > 9, "the state could not be saved");
    return 0;
}
