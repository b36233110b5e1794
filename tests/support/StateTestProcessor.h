#pragma once

#include "tests/support/TestProcessor.h"

#include <vector>

// The test instrument with extra state of its own: one layer source, saved as "layer0", guarded
// by a lock as an instrument's sources are, and a record of the hooks the framework called.
namespace testsupport
{
class StateTestProcessor : public TestProcessor
{
public:
    explicit StateTestProcessor (std::vector<Program> programList = {});

    void saveExtraState (juce::ValueTree& extra) override;
    void loadExtraState (const juce::ValueTree& extra) override;
    void applyProgramSources (int programIndex) override;

    juce::String getLayerSource() const;
    void setLayerSource (const juce::String& source);

    int extraLoads = 0;
    bool lastExtraWasValid = false;
    std::vector<int> programSourceCalls;

private:
    juce::CriticalSection sourceLock;
    juce::String layerSource { "builtin:0" };
};
} // namespace testsupport
