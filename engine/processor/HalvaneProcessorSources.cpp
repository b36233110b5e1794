/*
 * Keeps each layer's source on the message side. setSource records a request under the source lock
 * and bumps the slot's serial. It then either installs a recent copy, shows a built-in, or submits
 * a loader job, and finishLoad accepts the job's answer only while its serial still matches.
 * Installed sources are owned by the slot and published to the audio thread through the slot's
 * hand-over atomics. A replaced source moves to a time-stamped retired list, and the timer frees
 * it once it is at least a second old and no slot reports it in use. finishLoadsHere runs pending
 * loads on the calling thread instead of the loader.
 */
#include "engine/processor/HalvaneProcessor.h"

#include "engine/sources/FrozenSources.h"
#include "engine/sources/SampleLibrary.h"
#include "engine/sources/SourcePreviews.h"
#include "engine/sources/Textures.h"
#include "framework/UserFolders.h"
#include "platform/Platform.h"

#include <algorithm>

// The layers' sources on the message side: requests, installs and retirement. The audio thread
// only meets this through each slot's hand-over atomics.
namespace halvane
{
namespace
{
// finishLoad keeps at most six successful loads, newest first, so that asking again for one of
// them installs it at once instead of loading it again.
constexpr size_t maxRecentSources = 6;
/** Longer than any sub-block between the audio thread reading a source and reporting it in use. */
constexpr uint32_t retireMilliseconds = 1000;

// Out-of-range layers assert in debug builds and are clamped otherwise: -1 reads layer 0, and
// numLayers or more reads the last layer.
int checkedLayer (int layer)
{
    jassert (layer >= 0 && layer < HalvaneProcessor::numLayers);
    return std::clamp (layer, 0, HalvaneProcessor::numLayers - 1);
}

// Marks a slot as waiting for a loader answer; isLoading is what finishLoadsHere looks for, and
// installSource or showBuiltIn later replace the whole status.
void showLoading (SourceStatus& status, const juce::String& name, const char* text)
{
    status.isBuiltIn = false;
    status.isLoading = true;
    status.hasError = false;
    status.name = name;
    status.statusText = text;
}
} // namespace

juce::File HalvaneProcessor::libraryFolder()
{
    // The environment variable's value and the user folder both go to libraryFolderFor, which
    // chooses between them.
    return libraryFolderFor (platform::environmentVariable ("TW_HALVANE_LIBRARY"), ambient::userFolder());
}

void HalvaneProcessor::setSource (int layer, SourceRef ref)
{
    // Unlike the getters, which clamp, setSource ignores an out-of-range layer.
    if (layer < 0 || layer >= numLayers)
        return;

    const juce::ScopedLock lock (sourceLock);
    auto& slot = slots[(size_t) layer];
    slot.ref = std::move (ref);
    // Each request gets a new serial; finishLoad drops any answer that carries an older one.
    ++slot.requestSerial;
    // Whatever the layer was loading is stale now: its result would be dropped on arrival.
    loaderClient.stopJobs (layer);
    const auto isTexture = layer == textureLayer;

    switch (slot.ref.kind())
    {
        case SourceRef::Kind::none:
            // The empty index is stored before the owned source is retired, so the audio thread
            // stops reading the pointer first.
            slot.handOver.requestedIndex.store (SourceHandOver::emptySource, std::memory_order_release);
            retireSource (slot);
            slot.status = {};
            slot.status.isBuiltIn = false;
            slot.status.isEmpty = true;
            slot.status.name = "Empty";
            slot.status.statusText = "No source: the layer is silent";
            break;

        case SourceRef::Kind::builtIn:
            // An out-of-range built-in is clamped into the table, e.g. 99 with 8 built-ins becomes
            // 7, so the reference names what actually plays.
            slot.ref.index = std::clamp (slot.ref.index, 0, builtInCount (isTexture) - 1);
            showBuiltIn (layer, slot.ref.index);
            slot.status.statusText = "Built-in";
            break;

        case SourceRef::Kind::frozen:
            // Only the upper end is clamped here; loadFrozenSource clamps the recipe again to
            // 0..frozenCount-1 when it renders.
            slot.ref.frozenIndex = std::min (slot.ref.frozenIndex, frozenCount - 1);
            // A recent copy installs at once, with no job and no loading status.
            if (auto recent = findRecent (slot.ref, isTexture))
            {
                installSource (slot, std::move (recent));
                break;
            }
            showLoading (slot.status, frozenName (slot.ref.frozenIndex), "Rendering...");
            // Submitted after the serial bump and stopJobs, so requestFor stamps the job with the
            // current serial.
            loaderClient.submitFrozenJob (requestFor (layer), slot.ref.frozenIndex, isTexture);
            break;

        case SourceRef::Kind::file:
            if (auto recent = findRecent (slot.ref, isTexture))
            {
                installSource (slot, std::move (recent));
                break;
            }
            showLoading (slot.status, nameWithoutExtension (slot.ref.file.getFullPathName()), "Loading...");
            loaderClient.submitFileJob (requestFor (layer), isTexture);
            break;
    }

    // Bumped for every request, including one that has only started a load.
    ++sourceGeneration;
}

HalvaneProcessor::SourceRef HalvaneProcessor::getSource (int layer) const
{
    const juce::ScopedLock lock (sourceLock);
    return slots[(size_t) checkedLayer (layer)].ref;
}

SourceStatus HalvaneProcessor::getSourceStatus (int layer) const
{
    const juce::ScopedLock lock (sourceLock);
    return slots[(size_t) checkedLayer (layer)].status;
}

// Reached from LoadRequest::deliver on the message thread, or on the calling thread through
// loadHere.
void HalvaneProcessor::finishLoad (int layer, int serial, std::shared_ptr<const LoadedSource> source,
                                   const juce::String& error, const juce::String& path)
{
    if (layer < 0 || layer >= numLayers)
        return;

    const juce::ScopedLock lock (sourceLock);
    auto& slot = slots[(size_t) layer];
    // A stale answer: setSource or finishLoadsHere has issued a newer serial since this request
    // was made.
    if (serial != slot.requestSerial)
        return;

    if (source == nullptr)
    {
        // The reference stays as asked, so that the saved state still names it.
        const auto isTexture = layer == textureLayer;
        // On failure the layer plays a fallback built-in, while the status shows the requested
        // name and the error followed by " - playing built-in " and the fallback's name.
        const auto fallback = fallbackBuiltIn (layer);
        showBuiltIn (layer, fallback);
        slot.status.hasError = true;
        slot.status.name = slot.ref.kind() == SourceRef::Kind::frozen ? frozenName (slot.ref.frozenIndex)
                                                                     : nameWithoutExtension (path);
        slot.status.statusText = error + " - playing built-in " + builtInName (isTexture, fallback);
    }
    else
    {
        // Newest first; a seventh entry pushes out the oldest.
        recentSources.insert (recentSources.begin(), source);
        if (recentSources.size() > maxRecentSources)
            recentSources.pop_back();
        installSource (slot, std::move (source));
    }

    ++sourceGeneration;
}

// For a caller that must see every loading layer settled when this returns: each such layer is
// requested again and loaded synchronously here.
void HalvaneProcessor::finishLoadsHere()
{
    struct Load
    {
        LoadRequest request;
        int recipe;
    };
    std::vector<Load> loads;
    {
        const juce::ScopedLock lock (sourceLock);
        for (int layer = 0; layer < numLayers; ++layer)
        {
            auto& slot = slots[(size_t) layer];
            if (! slot.status.isLoading)
                continue;
            // A request of its own: the loader's answer to the one it replaces, which may already
            // be on its way, then arrives stale and cannot install a second copy mid-render.
            ++slot.requestSerial;
            loaderClient.stopJobs (layer);
            const auto frozen = slot.ref.kind() == SourceRef::Kind::frozen;
            // A recipe of -1 marks a file load, since loadHere treats only recipe >= 0 as frozen.
            loads.push_back ({ requestFor (layer), frozen ? slot.ref.frozenIndex : -1 });
        }
    }

    // Outside the lock, as on the loader thread: a decode takes long, and the editor reads the
    // layers meanwhile.
    for (auto& load : loads)
    {
        const auto isTexture = load.request.layer == textureLayer;
        // loadHere delivers straight into finishLoad, which takes the lock again; the serials
        // issued above still match unless another request came in meanwhile.
        loadHere (std::move (load.request), load.recipe, isTexture);
    }
}

void HalvaneProcessor::timerCallback()
{
    releaseRetiredSources (platform::millisecondCounter());
}

void HalvaneProcessor::releaseRetiredSources (uint32_t now)
{
    const juce::ScopedLock lock (sourceLock);

    // A retired source may still be read by the audio thread until the slot's sourceInUse stops
    // naming it, even after its pointer was cleared.
    const auto inUse = [this] (const LoadedSource* source)
    {
        return std::any_of (slots.begin(), slots.end(), [source] (const LayerSlot& slot)
        {
            return slot.handOver.sourceInUse.load (std::memory_order_acquire) == source;
        });
    };

    // Unsigned difference: right across the counter's wrap.
    retiredSources.erase (std::remove_if (retiredSources.begin(), retiredSources.end(),
                                          [&] (const RetiredSource& retired)
                                          {
                                              // E.g. retiredAt 4294967000 and now 700 give a
                                              // difference of 996 ms, so the source is still held
                                              // under the 1000 ms limit.
                                              return (uint32_t) (now - retired.retiredAt) >= retireMilliseconds
                                                     && ! inUse (retired.source.get());
                                          }),
                          retiredSources.end());
}

int HalvaneProcessor::retiredSourceCount() const
{
    const juce::ScopedLock lock (sourceLock);
    return (int) retiredSources.size();
}

// Installing the source a slot already owns retires nothing. A different source moves the old one
// to the retired list rather than freeing it, since the audio thread may still be reading it.
void HalvaneProcessor::installSource (LayerSlot& slot, std::shared_ptr<const LoadedSource> source)
{
    if (slot.owned != source)
    {
        if (slot.owned != nullptr)
            retiredSources.push_back ({ std::move (slot.owned), platform::millisecondCounter() });
        slot.owned = source;
    }

    // The pointer first: the audio thread reads the index, then the pointer.
    slot.handOver.audioSource.store (source.get(), std::memory_order_release);
    slot.handOver.requestedIndex.store (SourceHandOver::loadedSource, std::memory_order_release);

    // The status is rebuilt from the source; single-cycle sources report no region.
    slot.status = {};
    slot.status.isBuiltIn = false;
    slot.status.name = source->name;
    slot.status.preview = source->preview;
    slot.status.overview = source->overview;
    slot.status.hasRegion = ! source->singleCycle;
    slot.status.statusText = installedStatusText (*source);
}

// Clears only the pointer; the caller stores the index that tells the audio thread what to play
// instead.
void HalvaneProcessor::retireSource (LayerSlot& slot)
{
    if (slot.owned != nullptr)
        retiredSources.push_back ({ std::move (slot.owned), platform::millisecondCounter() });
    slot.owned.reset();
    slot.handOver.audioSource.store (nullptr, std::memory_order_release);
}

// A built-in needs no owned source, so only its number is published and any owned source is
// retired.
void HalvaneProcessor::showBuiltIn (int layer, int32_t number)
{
    auto& slot = slots[(size_t) layer];
    const auto isTexture = layer == textureLayer;

    // The index first: with it the audio thread no longer reads the pointer.
    slot.handOver.requestedIndex.store (number, std::memory_order_release);
    retireSource (slot);
    slot.status = {};
    slot.status.name = builtInName (isTexture, number);
    slot.status.preview = wavePreview (isTexture, number);
    slot.status.overview = texturePreview (isTexture, number);
}

// Frozen sources match by recipe index alone, and file sources by path, provided they are not
// frozen (frozenIndex < 0). Texture and tonal copies of the same file are kept apart.
std::shared_ptr<const LoadedSource> HalvaneProcessor::findRecent (const SourceRef& ref, bool isTexture) const
{
    const auto frozen = ref.kind() == SourceRef::Kind::frozen;
    const auto path = ref.file.getFullPathName();

    const auto found = std::find_if (recentSources.begin(), recentSources.end(), [&] (const auto& source)
    {
        if (source->isTexture != isTexture)
            return false;
        return frozen ? source->frozenIndex == ref.frozenIndex
                      : source->frozenIndex < 0 && samePath (source->path, path);
    });
    return found != recentSources.end() ? *found : nullptr;
}

// Snapshots the slot's current serial and file path; the path is cleared for frozen requests by
// submitFrozenJob and loadHere.
LoadRequest HalvaneProcessor::requestFor (int layer)
{
    const auto& slot = slots[(size_t) layer];
    LoadRequest request;
    request.processor = this;
    // A weak share of the flag: deliver() skips the processor once the flag has gone or reads
    // false.
    request.alive = aliveFlag;
    request.layer = layer;
    request.serial = slot.requestSerial;
    request.path = slot.ref.file.getFullPathName();
    return request;
}

// E.g. a tonal library file with root 60 taken from its name gives its category followed by "  |
// root C4". A texture gives only the category, and a single-cycle file gives the category followed
// by "  |  single cycle".
juce::String HalvaneProcessor::installedStatusText (const LoadedSource& source) const
{
    juce::String text;
    if (source.frozenIndex >= 0)
    {
        text = "Built-in, frozen";
    }
    else
    {
        const auto& library = source.isTexture ? textureLibrary : tonalLibrary;
        // Only an absolute path is turned into a juce::File and tested against the library root;
        // any other path counts as external.
        const auto inLibrary = juce::File::isAbsolutePath (source.path) && juce::File (source.path).isAChildOf (library.root);
        text = inLibrary ? library.categoryOf (juce::File (source.path)) : juce::String ("External file");
    }

    if (source.singleCycle)
        return text + "  |  single cycle";
    if (source.isTexture)
        return text;

    // Sharps, with middle C (60) in octave 4; empty outside 0..127.
    text << "  |  root " << juce::MidiMessage::getMidiNoteName (source.rootNote, true, true, 4);
    return source.rootFromName ? text : text + " (default)";
}

} // namespace halvane
