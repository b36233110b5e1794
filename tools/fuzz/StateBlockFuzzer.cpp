// libFuzzer target: a state block from a project file is outside input. Restoring any bytes
// must never crash, hang or allocate without bound, and must leave every parameter finite and
// the program index inside the list. Built and run by tools/fuzz/run-state.

#include "tests/support/TestProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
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
    static testsupport::TestProcessor processor (0, { { "One", { { "freq", 300.0f } } } });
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
