#pragma once

#include "engine/voice/BlockParams.h"
#include "engine/voice/Flutter.h"
#include "engine/voice/LayerFeeds.h"
#include "engine/voice/ParameterPointers.h"
#include "engine/voice/VaryRanges.h"
#include "engine/voice/Voice.h"
#include "engine/voice/VoicePool.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace halvane
{

/** Turns one host block of MIDI into sound through the twenty voices: sample-accurate note
    starts and stops between sub-blocks of at most 32 samples, the sustain pedal and pitch bend,
    the block's parameters and each VARY voice's own, and the meters the editor reads. Which voice
    plays a note is the pool's to say (VoicePool), each layer's source comes through its feed
    (LayerFeeds), and every sub-block moves the flutter on (Flutter). The master stage runs
    afterwards, on the block this leaves behind.

    Everything but construction and prepare() runs on the audio thread, takes no lock and
    allocates nothing. */
class BlockRenderer
{
public:
    static constexpr int numVoices = VoicePool::numVoices;
    static constexpr int numSlots = VoicePool::numSlots;
    static constexpr int numLayers = BlockParams::numLayers;
    static constexpr int maxSubBlock = Voice::maxBlockSize;

    /** Reads parameter values through cells (and, for a voice's own VARY offsets, through the
        ranges), and each layer's source through its hand-over; all must outlive the renderer.
        divisionBeats: the length in beats of the tempo division that each sync choice from 1 on
        stands for (the last serves any choice beyond), at least one. */
    BlockRenderer (VaryRanges& ranges, const ParameterPointers& cells,
                   std::array<SourceHandOver*, numLayers> handOvers, std::vector<double> divisionBeats);

    /** Silences every voice and sets the sample rate; the next block pushes the envelope settings. */
    void prepare (double sampleRate);

    /** Silences every voice; the pedal, sources and settings stay. */
    void reset() noexcept;

    /** Replaces the buffer's first two channels with the voices' mix for the block's MIDI,
        reading the tempo from the play head (which may be null). A block without events while no
        voice sounds and every layer's source is settled is silence, and costs next to nothing;
        returns whether the block was such a one. */
    bool render (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, juce::AudioPlayHead* playHead) noexcept;

    /** Published at the end of every block for the editor (any thread may read them). */
    std::array<LayerMeter, numLayers> meters;
    std::atomic<float> filterDrift { 0.0f }; // the newest held voice's
    std::atomic<int> heldVoices { 0 };

    /** How many views read the meters' levels, counted from any thread. The sums behind the
        levels cost the voice loop a share of its time, so while no view reads them the voices skip
        them and the levels show silence; a view that starts reading sees fresh levels from the
        next block on. */
    std::atomic<int> levelReaders { 0 };

    // Read-only views for tests and the editor's curves; indices from numVoices on are the
    // fading slots.
    const Voice& voice (int index) const noexcept { return voices[index]; }
    uint64_t serial (int index) const noexcept { return voices.serial (index); }
    const BlockParams& blockParams() const noexcept { return block; } // as of the last block with voices or events
    const LayerFeed& feed (int layer) const noexcept { return feeds.feed (layer); }
    double tempo() const noexcept { return bpm; }
    bool pedalDown() const noexcept { return voices.pedalDown(); }

private:
    using Offsets = VaryRanges::Offsets;

    float read (const float* cell, const Offsets* offsets) const noexcept;
    void computeBlockParams (BlockParams& params, const Offsets* offsets) const noexcept;
    float rateOf (const float* syncCell, const float* hzCell, const Offsets* offsets) const noexcept;
    Envelope::Parameters envelopeSettings (const Offsets* offsets) const noexcept;
    bool varyActive() const noexcept;

    bool atRest() const noexcept;
    void idle (int numSamples) noexcept;

    void updateTempo (juce::AudioPlayHead* playHead) noexcept;
    void pushEnvelopes() noexcept;
    void handleEvent (const juce::uint8* data, int size) noexcept;
    void noteOn (int note, float velocity) noexcept;

    void renderRange (float* left, float* right, int start, int length) noexcept;
    /** Renders a group of voices through the sub-block side by side; each adds to the output in turn. */
    void renderGroup (const int* indices, int size, float* left, float* right, int count) noexcept;
    BlockParams& variedParams (int voice) noexcept;
    void publishMeters (int numSamples) noexcept;

    VaryRanges& vary;
    const ParameterPointers& cells;
    LayerFeeds feeds;
    const std::vector<double> syncBeats;

    float sampleRate = 44100.0f;
    BlockParams block;
    // A VARY voice's own parameters, computed once per block (the cells and the voice's offsets
    // hold still within one) and given the block's live fields for every sub-block.
    std::array<BlockParams, numSlots> varied;
    std::array<uint64_t, numSlots> variedBlock {};
    uint64_t blockCount = 0;
    VoicePool voices;
    float previousFrequency = -1.0f;
    double bpm = 120.0;
    int gridPhase = 0; // samples rendered since the last 32-sample grid line
    bool metersAtRest = false; // the meters show an idle block

    Envelope::Parameters lastPushed;
    bool envelopeDirty = true; // forces a push after prepare or after VARY was active

    Flutter flutter;
};

} // namespace halvane
