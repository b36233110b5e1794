#pragma once

#include "engine/voice/BlockRenderer.h"
#include "engine/sources/LayerSlot.h"
#include "engine/processor/LoaderJobs.h"
#include "engine/processor/ParameterLayout.h"
#include "engine/processor/ProcessorVaryRanges.h"
#include "engine/master/MasterStage.h"
#include "engine/voice/ParameterPointers.h"
#include "engine/sources/SourceRef.h"
#include "framework/BaseProcessor.h"
#include "framework/SampleFolder.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace halvane
{
/** The instrument: owns the sound engine and derives its host-facing behaviour from the
    framework's processor base. */
class HalvaneProcessor : public ambient::BaseProcessor,
                         private juce::Timer
{
public:
    HalvaneProcessor();
    ~HalvaneProcessor() override;

    /** Prepared for an offline render (isNonRealtime), first finishes on the calling thread every
        layer's load still under way, so that the render starts with each layer's source loaded
        or failed, however far the loader thread has got: an offline render sounds the same on
        any machine. Prepared for real time, it leaves the loads to the loader, as always. */
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void reset() override;
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    /** The instrument's own editor; it lives with the editors, which the engine never includes. */
    juce::AudioProcessorEditor* createEditor() override;

    using SourceRef = halvane::SourceRef;
    using LoadRequest = halvane::LoadRequest;

    static constexpr int numLayers = BlockParams::numLayers;
    static constexpr int textureLayer = Voice::textureLayer;

    /** Bumped whenever a layer's source is set or installed or the library is rescanned; the
        editor copies the statuses again when it has changed. Read without the lock. */
    std::atomic<int> sourceGeneration { 0 };

    /** Guards the layer slots, the recent and retired sources and the library lists. Taken on
        the message thread and on a host thread that restores state, never on the audio thread;
        re-entrant, because restoring sources sets them one by one. */
    juce::CriticalSection sourceLock;

    /** Asks a layer (0..2; others are ignored) to play a source: a built-in or none switches at
        once, a recently loaded file or frozen render is reused, anything else is loaded on the
        loader thread while the layer keeps sounding its previous source. A load the layer had
        under way is stopped: its result would be stale. Any thread. */
    void setSource (int layer, SourceRef ref);
    /** The source last asked for on a layer (0..2). */
    SourceRef getSource (int layer) const;
    /** What the editor shows about a layer (0..2). */
    SourceStatus getSourceStatus (int layer) const;

    /** A load's result for a layer's request, on the message thread (or on the thread that
        prepares an offline render); ignored unless serial names the newest request. A null
        source is a failure: the layer plays its fallback built-in. */
    void finishLoad (int layer, int serial, std::shared_ptr<const LoadedSource> source,
                     const juce::String& error, const juce::String& path);

    /** Drops the retired sources that are at least a second old and that the audio thread no
        longer plays (the timer calls it with the millisecond counter). */
    void releaseRetiredSources (uint32_t now);
    int retiredSourceCount() const;

    /** Scans both library folders again and bumps the source generation. Message thread. */
    void rescanLibrary();
    /** The sources a layer (0..2) offers, in menu order: library files, built-ins, frozen recipes
        on the tonal layers. Empty for another layer. */
    std::vector<SourceRef> sourceList (int layer) const;
    /** A copy of the library list of a layer's kind (the texture layer's, else the tonal one). */
    ambient::SampleFolder library (int layer) const;
    /** Selects the source delta places on from the layer's current one in its list, wrapping, as
        one undoable step. */
    void stepSource (int layer, int delta);
    /** A random source for a layer: another built-in when its library is empty, else a library
        file, avoiding the one that plays when the library allows. */
    SourceRef randomSource (int layer, juce::Random& randomToUse) const;
    /** Rescans the library and gives every layer a random source, as one undoable step. */
    void scan();

    /** The layer sources as "layer0".."layer2" in the text form of SourceRef. */
    void saveExtraState (juce::ValueTree& extra) override;
    /** Sets each layer that the tree names and that differs (or failed to load); an invalid tree
        or a missing property leaves the layers alone. */
    void loadExtraState (const juce::ValueTree& extra) override;
    void diceSources (int layer, juce::Random& randomToUse) override;
    void applyProgramSources (int programIndex) override;

    /** Where the sample library lies: TW_HALVANE_LIBRARY when set (an absolute path), else the
        maker's folder's Library/Halvane. Nothing is created. */
    static juce::File libraryFolder();

    /** The engine's parameter cells; every one resolves for this instrument's layout. */
    const ParameterPointers& parameterPointers() const noexcept { return pointers; }

    /** The voices' side of the engine, with the meters the editor reads. */
    const BlockRenderer& voiceRenderer() const noexcept { return renderer; }

private:
    friend class LevelReader;

    void timerCallback() override;
    MasterSettings masterSettings() const noexcept;
    /** The library list of a layer's kind; the caller holds sourceLock. */
    const std::vector<juce::File>& libraryFiles (int layer) const;

    void finishLoadsHere();
    void installSource (LayerSlot& slot, std::shared_ptr<const LoadedSource> source);
    void retireSource (LayerSlot& slot);
    void showBuiltIn (int layer, int32_t number);
    std::shared_ptr<const LoadedSource> findRecent (const SourceRef& ref, bool isTexture) const;
    LoadRequest requestFor (int layer);
    juce::String installedStatusText (const LoadedSource& source) const;

    /** First, so that it goes last: the processor's loader jobs end with it. */
    LoaderClient loaderClient;
    ParameterPointers pointers;
    std::array<LayerSlot, numLayers> slots;
    ProcessorVaryRanges varyRanges { *this };
    BlockRenderer renderer { varyRanges, pointers, { &slots[0].handOver, &slots[1].handOver, &slots[2].handOver },
                             syncDivisionBeats() };
    MasterStage master;
    std::vector<RetiredSource> retiredSources;
    /** Newest first, at most six: requested again, they install without a load. */
    std::vector<std::shared_ptr<const LoadedSource>> recentSources;
    ambient::SampleFolder tonalLibrary;
    ambient::SampleFolder textureLibrary;
    /** True while the processor exists; loader results hold it weakly and are dropped without it. */
    std::shared_ptr<std::atomic<bool>> aliveFlag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvaneProcessor)
};
} // namespace halvane
