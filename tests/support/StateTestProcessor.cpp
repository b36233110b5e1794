/*
 * Keeps the one layer source under sourceLock and counts which framework hooks ran, so tests can
 * check save, load and program changes against it.
 */
#include "tests/support/StateTestProcessor.h"

namespace testsupport
{
StateTestProcessor::StateTestProcessor (std::vector<Program> programList) : TestProcessor (0, std::move (programList)) {}

void StateTestProcessor::saveExtraState (juce::ValueTree& extra)
{
    extra.setProperty ("layer0", getLayerSource(), nullptr);
}

void StateTestProcessor::loadExtraState (const juce::ValueTree& extra)
{
    const juce::ScopedLock lock (sourceLock);
    ++extraLoads;
    lastExtraWasValid = extra.isValid();
    // A missing property, or an invalid tree, falls back to "builtin:0", the same source a fresh
    // instance starts with.
    layerSource = extra.getProperty ("layer0", "builtin:0").toString();
}

void StateTestProcessor::applyProgramSources (int programIndex)
{
    programSourceCalls.push_back (programIndex);
    // Program 3, for example, sets the source to "program:3", so a test can tell which program's
    // sources were applied.
    setLayerSource ("program:" + juce::String (programIndex));
}

juce::String StateTestProcessor::getLayerSource() const
{
    const juce::ScopedLock lock (sourceLock);
    return layerSource;
}

void StateTestProcessor::setLayerSource (const juce::String& source)
{
    const juce::ScopedLock lock (sourceLock);
    layerSource = source;
}
} // namespace testsupport
