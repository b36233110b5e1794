#include "engine/processor/HalvaneProcessor.h"

#include "engine/processor/ProgramSources.h"

// The layer sources in the state block and in every sound snapshot, and the sources that dice
// and factory programs give. These run on the message thread and on host threads alike; every
// read of the layers and the library lists holds the (re-entrant) source lock.
namespace halvane
{
namespace
{
juce::Identifier layerKey (int layer)
{
    return juce::Identifier ("layer" + juce::String (layer));
}
} // namespace

void HalvaneProcessor::saveExtraState (juce::ValueTree& extra)
{
    for (int layer = 0; layer < numLayers; ++layer)
        extra.setProperty (layerKey (layer), sourceRefText (getSource (layer)), nullptr);
}

void HalvaneProcessor::loadExtraState (const juce::ValueTree& extra)
{
    if (! extra.isValid())
        return;

    const juce::ScopedLock lock (sourceLock);
    for (int layer = 0; layer < numLayers; ++layer)
    {
        const auto key = layerKey (layer);
        if (! extra.hasProperty (key))
            continue;

        // The same source is left playing, unless it failed to load: then it is tried again.
        const auto wanted = parseSourceRef (extra.getProperty (key).toString());
        if (wanted != getSource (layer) || getSourceStatus (layer).hasError)
            setSource (layer, wanted);
    }
}

void HalvaneProcessor::diceSources (int layer, juce::Random& randomToUse)
{
    for (int i = 0; i < numLayers; ++i)
        if (layer < 0 || i == layer)
            setSource (i, randomSource (i, randomToUse));
}

void HalvaneProcessor::applyProgramSources (int programIndex)
{
    const juce::ScopedLock lock (sourceLock);
    const auto sources = programSources (programIndex, libraryFiles (0), libraryFiles (2));
    for (int layer = 0; layer < numLayers; ++layer)
        setSource (layer, sources[(size_t) layer]);
}
} // namespace halvane
