#include "engine/processor/HalvaneProcessor.h"

#include "engine/sources/SampleLibrary.h"

#include <algorithm>

// The sample library's two lists and the source operations of the source bar and menus.
namespace halvane
{
namespace
{
bool isLayer (int layer) noexcept
{
    return layer >= 0 && layer < HalvaneProcessor::numLayers;
}
} // namespace

const std::vector<juce::File>& HalvaneProcessor::libraryFiles (int layer) const
{
    return (layer == textureLayer ? textureLibrary : tonalLibrary).files;
}

ambient::SampleFolder HalvaneProcessor::library (int layer) const
{
    const juce::ScopedLock lock (sourceLock);
    return layer == textureLayer ? textureLibrary : tonalLibrary;
}

void HalvaneProcessor::rescanLibrary()
{
    // The folders are walked outside the lock, so that a host thread restoring state never waits
    // for a large library; only the finished lists are swapped in under it.
    ambient::SampleFolder tonal { tonalLibrary.root, {} }, texture { textureLibrary.root, {} };
    tonal.scan();
    texture.scan();
    {
        const juce::ScopedLock lock (sourceLock);
        tonalLibrary.files.swap (tonal.files);
        textureLibrary.files.swap (texture.files);
    }
    ++sourceGeneration;
}

std::vector<HalvaneProcessor::SourceRef> HalvaneProcessor::sourceList (int layer) const
{
    if (! isLayer (layer))
        return {};

    const juce::ScopedLock lock (sourceLock);
    return selectableSources (layer == textureLayer, libraryFiles (layer));
}

void HalvaneProcessor::stepSource (int layer, int delta)
{
    const auto list = sourceList (layer);
    if (list.empty())
        return;

    const auto current = getSource (layer);
    const auto found = std::find (list.begin(), list.end(), current);
    const auto position = found != list.end() ? (int) (found - list.begin()) : -1;
    const auto& target = list[(size_t) steppedPosition (position, (int) list.size(), delta)];
    performUndoable ([this, layer, &target] { setSource (layer, target); });
}

HalvaneProcessor::SourceRef HalvaneProcessor::randomSource (int layer, juce::Random& randomToUse) const
{
    if (! isLayer (layer))
        return {};

    const juce::ScopedLock lock (sourceLock);
    return pickRandomSource (getSource (layer), layer == textureLayer, libraryFiles (layer), randomToUse);
}

void HalvaneProcessor::scan()
{
    performUndoable ([this] {
        rescanLibrary();
        for (int layer = 0; layer < numLayers; ++layer)
            setSource (layer, randomSource (layer, random));
    });
}
} // namespace halvane
