#pragma once

#include "framework/HostEchoGuard.h"
#include "framework/VaryState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace ambient
{
/** The audio processor that the maker's instruments derive from: parameters with their varied
    value cells, VARY offsets, factory programs, state, undo history and randomisation. The
    instrument implements prepareToPlay and renderBlock and may override the four state and
    source hooks. */
class BaseProcessor : public juce::AudioProcessor,
                      public juce::ChangeBroadcaster,
                      public juce::AudioProcessorParameter::Listener
{
public:
    /** One parameter override of a factory program, in the parameter's own units. */
    struct ParameterValue
    {
        juce::String id;
        float value = 0.0f;
    };

    /** One factory program: a name and its ordered overrides. */
    struct Program
    {
        juce::String name;
        std::vector<ParameterValue> values;
    };

    using Offsets = std::array<float, VaryState::maxParameters>;

    BaseProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout, juce::String description,
                   juce::uint32 accentColour, const std::vector<Program>& factoryPrograms,
                   double tailSeconds);
    ~BaseProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return tailSeconds; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }
    /** The generic editor (one control per parameter), for a processor without an editor of
        its own. Defined with the editors, so that the framework itself holds no editor code: a
        program that links the framework without the editors defines it itself. */
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** Renders one block; the varied value cells are current when it is called (audio thread). */
    virtual void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) = 0;
    /** Adds the instrument's own state (an empty "EXTRA" tree) to a snapshot or state block. */
    virtual void saveExtraState (juce::ValueTree& extra) { juce::ignoreUnused (extra); }
    /** Restores the instrument's own state from an "EXTRA" tree, which may be invalid. */
    virtual void loadExtraState (const juce::ValueTree& extra) { juce::ignoreUnused (extra); }
    /** Picks random sources for one layer, or every layer for -1. */
    virtual void diceSources (int layer, juce::Random& randomToUse) { juce::ignoreUnused (layer, randomToUse); }
    /** Gives the layers the sources of a factory program. */
    virtual void applyProgramSources (int programIndex) { juce::ignoreUnused (programIndex); }

    //==============================================================================
    /** The cell the engine reads for this id: the varied cell for a parameter that takes VARY
        ranges, else the tree's raw value; null for an unknown id. */
    float* getParameterPointer (const char* parameterId);

    /** The parameter behind a cached cell with the given offsets applied instead of the block's. */
    float getVariedValue (const float* cell, const Offsets& offsetsToUse) const noexcept;

    /** The tree's parameter of this id, or null. */
    juce::RangedAudioParameter* getParameter (const char* parameterId) const;
    using juce::AudioProcessor::getParameter;

    float getVaryRange (int varyIndex) const noexcept;
    void setVaryRange (int varyIndex, float range);
    float getShownOffset (int varyIndex) const noexcept;

    /** Keeps these ids out of randomisation. */
    void excludeFromRandom (std::initializer_list<const char*> ids);
    /** Whether randomisation may move the parameter of this id. */
    bool isRandomisable (const juce::String& parameterId) const;

    /** How far a randomisation moves the sound, as stored in the tree; 0.3 when the tree has no
        finite amount. Not part of a snapshot, so undo leaves it alone. */
    float getRandomAmount() const;
    /** Stores the amount clamped to [0, 1]; not an undoable step. */
    void setRandomAmount (float amount);

    /** Moves every randomisable parameter by the random amount, as one undoable step. */
    void randomize();
    /** Moves the listed randomisable parameters, drawn in the processor's parameter order, as one
        undoable step; ids naming no parameter are ignored. */
    void randomizeSection (const juce::StringArray& parameterIds);
    /** Gives one layer (every layer for -1) a random source through diceSources, as one undoable step. */
    void diceSource (int layer);

    /** Writes the current sound as a preset file in the presets folder, in the category's
        sub-folder. False, with the preset name unchanged, when the name leaves no usable file name
        or the file cannot be written. */
    bool saveUserPreset (const juce::String& name, const juce::String& category);
    /** Makes a preset file the current sound as one undoable step; false, changing nothing, when
        the file cannot be read as a preset. */
    bool loadUserPreset (const juce::File& file);

    juce::String getPresetName() const;
    void setPresetName (const juce::String& name);

    //==============================================================================
    /** A copy of the current sound: every parameter, the extra state and the VARY ranges, without
        the random amount and the preset name. Undo entries and preset files are snapshots. */
    juce::ValueTree captureSnapshot();
    /** Makes a snapshot the current sound, each parameter set inside a change gesture. */
    void applySnapshot (const juce::ValueTree& snapshot);

    /** Records the current sound when it differs from the current history entry; message thread
        only, elsewhere it does nothing. */
    void pushUndoSnapshot();
    /** Runs work as one undoable step: push, work, push, change message. */
    void performUndoable (const std::function<void()>& work);
    void undo();
    void redo();
    /** Whether undo would step back: an earlier entry exists, or the sound moved off the only one. */
    bool canUndo();
    bool canRedo() const noexcept;

    static constexpr int maxHistoryEntries = 100;

    //==============================================================================
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    VaryState vary;

protected:
    std::vector<std::atomic<float>*> rawValues;
    std::unique_ptr<std::atomic<float>[]> variedValues;
    std::unordered_map<const void*, int> variedIndex;

public:
    juce::AudioProcessorValueTreeState parameters;
    const juce::String description;
    const juce::uint32 accentColour;

protected:
    std::vector<Program> programs;
    std::atomic<int> currentProgram { 0 };

private:
    juce::CriticalSection presetNameLock;
    // A restore swaps the live tree on a host thread while the message thread reads and writes
    // the random amount on it; both go through this lock.
    juce::CriticalSection liveTreeLock;
    juce::String presetName { "Init" };
    HostEchoGuard hostEchoes;

protected:
    const double tailSeconds;
    std::set<juce::String> excludedFromRandom;

public:
    std::vector<juce::ValueTree> history;
    int historyIndex = -1;

protected:
    juce::Random random;

private:
    void prepareChannels (juce::AudioBuffer<float>& buffer) const noexcept;
    void drawBlockOffsets (const juce::MidiBuffer& midi, bool varying) noexcept;
    void writeVariedValues (bool varying) noexcept;
    int flatIndexOfCell (const float* cell) const noexcept;
    void loadProgram (int index);
    /** After a program load: one made off the message thread reaches the host only with the
        next block, which must then carry the host's own later edits too. */
    void noteProgramLoaded() noexcept;
    /** Runs work on the message thread once its loop gets there, unless the processor is gone by
        then. Any thread. */
    void callOnMessageThread (std::function<void (BaseProcessor&)> work);
    void resetHistory();

    JUCE_DECLARE_WEAK_REFERENCEABLE (BaseProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BaseProcessor)
};

/** Moves one parameter at random by amount: a choice jumps to a drawn choice with probability
    amount, a switch flips with probability amount / 2, and any other parameter moves uniformly
    within +-amount of its normalised value. A parameter that moves is set inside a gesture. */
void randomiseParameter (juce::RangedAudioParameter& parameter, float amount, juce::Random& random);
} // namespace ambient
