/*
 * Renders each host block by splitting it at MIDI event positions and again at a fixed 32-sample
 * grid, handling note on and off, pedal, all-notes-off and pitch bend between the pieces. The
 * shared `block` holds parameters read once per rendered block. A voice drawn with VARY offsets
 * gets its own copy in `varied`, recomputed once per block (tracked by blockCount and variedBlock)
 * and given the block's live layer, flutter and bend fields every sub-block. Each sub-block
 * advances the layer feeds and flutter, then renders the sounding voices in groups that add into
 * the output. Tempo and envelopes are updated first and meters published last; a block with no
 * events and nothing sounding only moves the grid and flutter on.
 */
#include "engine/voice/BlockRenderer.h"

#include "engine/dsp/Decibels.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace halvane
{

namespace
{
    // Upper bound for the voices parameter; noteOn clamps its value to 1..16 before asking the
    // pool for a slot.
    constexpr int maxPolyphony = 16;

    // Exact float equality, so any change, however small an automation step, counts as new
    // settings and is pushed.
    bool sameSettings (const Envelope::Parameters& a, const Envelope::Parameters& b) noexcept
    {
        return a.attack == b.attack && a.decay == b.decay && a.sustain == b.sustain && a.release == b.release;
    }
}

BlockRenderer::BlockRenderer (VaryRanges& ranges, const ParameterPointers& parameterCells,
                              std::array<SourceHandOver*, numLayers> handOvers, std::vector<double> divisionBeats)
    : vary (ranges), cells (parameterCells), feeds (handOvers), syncBeats (std::move (divisionBeats))
{
    // rateOf clamps a sync choice to the last row, syncBeats.size() - 1, which needs at least one
    // entry.
    jassert (! syncBeats.empty());
    prepareOscillatorTables();
    prepareVoiceKernels();
    prepareTextures();
}

void BlockRenderer::prepare (double newSampleRate)
{
    // Kept for the renderer's own per-sub-block timing (flutter, feeds, note-on) and copied into
    // the block the voices read.
    sampleRate = (float) newSampleRate;
    block.sampleRate = sampleRate;

    voices.prepare (newSampleRate);
    // Makes the next render push envelope settings to every voice even if they equal lastPushed.
    envelopeDirty = true;
    // Restarts the 32-sample grid at the start of the stream.
    gridPhase = 0;
}

void BlockRenderer::reset() noexcept
{
    voices.reset();
}

//==============================================================================
float BlockRenderer::read (const float* cell, const Offsets* offsets) const noexcept
{
    // Without offsets the cell's plain value; with a voice's offsets the ranges supply its varied
    // value.
    return offsets != nullptr ? vary.variedValue (cell, *offsets) : *cell;
}

bool BlockRenderer::varyActive() const noexcept
{
    return vary.active();
}

float BlockRenderer::rateOf (const float* syncCell, const float* hzCell, const Offsets* offsets) const noexcept
{
    const auto choice = (int) *syncCell;
    // A sync choice below 1 means a free rate in Hz.
    if (choice < 1)
        return read (hzCell, offsets);

    const auto row = std::min (choice - 1, (int) syncBeats.size() - 1);
    // Choice n takes row n - 1; at 120 bpm a row of 0.5 beats gives 120 / 60 / 0.5 = 4 Hz.
    return (float) (bpm / 60.0 / syncBeats[(size_t) row]);
}

void BlockRenderer::computeBlockParams (BlockParams& params, const Offsets* offsets) const noexcept
{
    // Percent parameters are divided by 100 into the 0..1 ranges BlockParams documents.
    params.driftDepth = read (cells.driftDepth, offsets) / 100.0f;
    params.driftRate = rateOf (cells.driftSync, cells.driftRate, offsets);
    params.pitchDrift = read (cells.pitchDrift, offsets);
    // Read straight from its cell, so VARY offsets never change the filter type.
    params.filterType = std::clamp ((int) *cells.filterType, 0, 2);
    params.cutoff = read (cells.cutoff, offsets);
    params.resonance = read (cells.resonance, offsets);
    params.filterDriftDepth = read (cells.filterDriftDepth, offsets) / 100.0f;
    params.filterDriftRate = rateOf (cells.filterDriftSync, cells.filterDriftRate, offsets);
    params.keyTracking = read (cells.keyTrack, offsets) / 100.0f;
    params.velocitySensitivity = read (cells.velocitySensitivity, offsets) / 100.0f;
    params.glide = read (cells.glide, offsets);
    params.unisonDetune = read (cells.unisonDetune, offsets);
    params.unisonWidth = read (cells.unisonWidth, offsets) / 100.0f;

    for (int j = 0; j < numLayers; ++j)
    {
        const auto& in = cells.layers[(size_t) j];
        auto& layer = params.layers[(size_t) j];
        // The texture layer takes no pitch offset, always random start and a single unison voice.
        const auto tonal = j != Voice::textureLayer;

        layer.gain = decibelsToGain (read (in.vol, offsets));
        layer.pan = read (in.pan, offsets) / 100.0f;
        // Octaves times 12 plus fine cents over 100 give semitones: oct -1 and fine 50 give -12 +
        // 0.5 = -11.5.
        layer.pitchOffset = tonal ? read (in.oct, offsets) * 12.0f + read (in.fine, offsets) / 100.0f : 0.0f;
        layer.randomStart = tonal ? *in.rnd > 0.5f : true;
        layer.regionStart = read (in.start, offsets) / 100.0f;
        layer.regionLength = read (in.len, offsets) / 100.0f;
        layer.unisonCount = tonal ? std::clamp ((int) read (in.uni, offsets), 1, 4) : 1;
    }
}

Envelope::Parameters BlockRenderer::envelopeSettings (const Offsets* offsets) const noexcept
{
    // Sustain percent becomes 0..1; attack, decay and release pass through as read.
    return { read (cells.attack, offsets), read (cells.decay, offsets),
             read (cells.sustain, offsets) / 100.0f, read (cells.release, offsets) };
}

//==============================================================================
bool BlockRenderer::render (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi,
                            juce::AudioPlayHead* playHead) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    // Cleared first so the voices can add into it and so a buffer with fewer than two channels
    // comes back silent.
    buffer.clear();

    if (buffer.getNumChannels() < 2)
        return false;

    // Done before the rest check, so idle blocks still reset the tempo and keep envelopes current.
    updateTempo (playHead);
    pushEnvelopes();

    // Any event at all, even one handleEvent ignores, makes a full render.
    if (midi.isEmpty() && atRest())
    {
        idle (numSamples);
        return true;
    }

    // pitchBend is not set by computeBlockParams, so the last bend carries over between blocks.
    computeBlockParams (block, nullptr);
    // Marks every VARY voice's parameters as stale for variedParams.
    ++blockCount;
    block.layerEnergy = {};
    // Chosen once per block, so a reader added mid-block counts from the next block.
    block.metered = levelReaders.load (std::memory_order_relaxed) > 0;
    flutter.setAmount (*cells.flutter / 100.0f);
    metersAtRest = false;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    int rendered = 0;

    for (const auto event : midi)
    {
        // Audio up to an event is rendered before it is applied, so a note starts on its own
        // sample; positions are clamped into the block, and an event at or before the rendered
        // point renders nothing first.
        const auto position = std::clamp (event.samplePosition, 0, numSamples);
        if (position > rendered)
        {
            renderRange (left, right, rendered, position - rendered);
            rendered = position;
        }
        handleEvent (event.data, event.numBytes);
    }

    // The rest after the last event; a length of 0 renders nothing.
    renderRange (left, right, rendered, numSamples - rendered);
    publishMeters (numSamples);
    // false: the block was rendered, not idled.
    return false;
}

bool BlockRenderer::atRest() const noexcept
{
    return ! voices.anySounding() && feeds.settled();
}

void BlockRenderer::idle (int numSamples) noexcept
{
    // What renderRange would do without a voice to render and with every layer settled: move the
    // sub-block grid and the flutter on, the whole sub-blocks of the grid at once. The block's
    // parameters wait for a block that uses them.
    auto remaining = numSamples;
    // Finish a partial sub-block first: gridPhase 20 with 100 samples spends 12 here, skips 2
    // whole sub-blocks (64), and the last 24 leave gridPhase at 24.
    if (gridPhase > 0)
    {
        const auto count = std::min (remaining, maxSubBlock - gridPhase);
        gridPhase = (gridPhase + count) % maxSubBlock;
        flutter.move (count, sampleRate);
        remaining -= count;
    }

    if (const auto wholeSubBlocks = remaining / maxSubBlock; wholeSubBlocks > 0)
    {
        // skip matches that many move calls bit for bit, so idled and rendered streams flutter
        // alike.
        flutter.skip (wholeSubBlocks, maxSubBlock, sampleRate);
        remaining -= wholeSubBlocks * maxSubBlock;
    }

    if (remaining > 0)
    {
        // Plain assignment holds because gridPhase is 0 here: any samples left mean the first step
        // closed the partial sub-block.
        gridPhase = remaining;
        flutter.move (remaining, sampleRate);
    }

    // Meters are zeroed once on entering rest; further idle blocks skip the work.
    if (! metersAtRest)
    {
        block.layerEnergy = {};
        publishMeters (numSamples);
        metersAtRest = true;
    }
}

void BlockRenderer::updateTempo (juce::AudioPlayHead* playHead) noexcept
{
    // Reset each block; a host tempo is read only while a drift is synced, clamped to 20..999, and
    // a missing or non-finite one leaves 120.
    bpm = 120.0;

    if (*cells.driftSync < 1.0f && *cells.filterDriftSync < 1.0f)
        return;

    if (playHead == nullptr)
        return;

    if (const auto position = playHead->getPosition())
        if (const auto hostBpm = position->getBpm())
            if (std::isfinite (*hostBpm))
                bpm = std::clamp (*hostBpm, 20.0, 999.0);
}

void BlockRenderer::pushEnvelopes() noexcept
{
    const auto current = envelopeSettings (nullptr);

    if (! varyActive())
    {
        // Without VARY, voices are updated only on a change or after prepare or a VARY period, so
        // steady settings cost nothing per block.
        if (envelopeDirty || ! sameSettings (current, lastPushed))
        {
            for (auto& v : voices)
                v.envelope.setParameters (current);
            lastPushed = current;
            envelopeDirty = false;
        }
        return;
    }

    // With VARY every non-idle voice is updated each block, with its own varied settings if it
    // carries offsets; envelopeDirty makes the first block after VARY push to all voices.
    for (auto& v : voices)
        if (! v.isIdle())
            v.envelope.setParameters (v.carriesVaryOffsets ? envelopeSettings (&v.varyOffsets) : current);

    envelopeDirty = true;
}

//==============================================================================
void BlockRenderer::handleEvent (const juce::uint8* data, int size) noexcept
{
    if (size < 1)
        return;

    // The channel nibble is dropped, so every channel is handled alike; missing data bytes read as
    // 0.
    const auto status = data[0] & 0xf0;
    const auto first = size > 1 ? (int) data[1] : 0;
    const auto second = size > 2 ? (int) data[2] : 0;

    switch (status)
    {
        case 0x90:
            // A note-on with velocity 0 is a note-off.
            if (second > 0)
                noteOn (first, (float) second / 127.0f);
            else
                voices.noteOff (first);
            break;

        case 0x80:
            voices.noteOff (first);
            break;

        case 0xb0:
            // CC 64 is the sustain pedal, down from 64 on; CC 120 and 123 both release every
            // voice.
            if (first == 64)
                voices.setPedal (second >= 64);
            else if (first == 120 || first == 123)
                voices.releaseAll();
            break;

        case 0xe0:
            // 14-bit bend centred on 8192 maps to about ±2 semitones: 0 gives -2, 16383 gives 8191
            // × 2 / 8192 ≈ 1.9998. Voices see it from the next sub-block.
            block.pitchBend = (float) ((second * 128 + first) - 8192) * 2.0f / 8192.0f;
            break;

        default:
            break;
    }
}

void BlockRenderer::noteOn (int note, float velocity) noexcept
{
    // The pool gives the slot for the note and, when it takes a sounding voice, the fading slot it
    // moved to (fadedTo).
    const auto taken = voices.take (std::clamp ((int) *cells.voices, 1, maxPolyphony), sampleRate);
    const auto index = taken.slot;
    if (taken.fadedTo >= 0)
    {
        // What the taken voice was playing fades out with the parameters it had.
        varied[(size_t) taken.fadedTo] = varied[(size_t) index];
        // The copied stamp keeps the fading slot's parameters current for this block, so
        // variedParams does not recompute them.
        variedBlock[(size_t) taken.fadedTo] = variedBlock[(size_t) index];
    }

    auto& v = voices[index];

    const BlockParams* params = &block;
    v.carriesVaryOffsets = varyActive();

    if (v.carriesVaryOffsets)
    {
        vary.drawOffsets (v.varyOffsets);
        // Forces variedParams to recompute, even if this slot already has parameters stamped with
        // this block.
        variedBlock[(size_t) index] = 0; // the new offsets need their own parameters
        params = &variedParams (index);
        v.envelope.setParameters (envelopeSettings (&v.varyOffsets));
    }

    // previousFrequency is the last started note's frequency, -1 before the first.
    v.start (note, velocity, previousFrequency, *params);
    voices.markSounding (index);
    previousFrequency = v.frequency;
}

//==============================================================================
void BlockRenderer::renderRange (float* left, float* right, int start, int length) noexcept
{
    while (length > 0)
    {
        // Sub-blocks keep to one grid of 32 samples over the whole stream (split further at
        // events), so that the host's block size never changes the sound.
        const auto count = std::min (length, maxSubBlock - gridPhase);
        // Example: gridPhase 30 and length 10 render 2 samples to the grid line, then 8.
        gridPhase = (gridPhase + count) % maxSubBlock;

        // Feeds move before the voices render, so they see this sub-block's sources and crossfade
        // gains.
        feeds.advance (count, sampleRate, block.layers);

        block.flutter = flutter.advance (count, sampleRate);

        // Voices go in groups, whose textures and filters run side by side; each adds to the
        // output in turn.
        int group[Voice::maxGroup];
        int grouped = 0;
        // Slots fill a group in the pool's order; a full group renders at once, and a partial one
        // after the loop.
        voices.forEachSounding ([&] (int slot)
                                {
                                    group[grouped++] = slot;

                                    if (grouped == Voice::maxGroup)
                                    {
                                        renderGroup (group, grouped, left + start, right + start, count);
                                        grouped = 0;
                                    }
                                });

        if (grouped > 0)
            renderGroup (group, grouped, left + start, right + start, count);

        start += count;
        length -= count;
    }
}

void BlockRenderer::renderGroup (const int* indices, int size, float* left, float* right, int count) noexcept
{
    Voice* group[Voice::maxGroup] {};
    BlockParams* params[Voice::maxGroup] {};
    for (int v = 0; v < size; ++v)
    {
        const auto index = indices[v];
        group[v] = &voices[index];
        // Offsets count only while VARY is still active; otherwise the voice plays the block's
        // parameters.
        params[v] = voices[index].carriesVaryOffsets && varyActive() ? &variedParams (index) : &block;
    }

    // Each step runs for the whole group over the same count samples, in this order; the filter
    // type comes from the block for all.
    Voice::beginMixes (group, params, size, count);
    Voice::mixTonalLayers (group, params, size, count);
    Voice::renderTextures (group, size, count);
    for (int v = 0; v < size; ++v)
        group[v]->endMix (count, *params[v]);
    Voice::shapeOutputs (group, params, size, left, right, count, block.filterType);

    // A VARY voice sums its layers' energies in its own parameters; the meters show the block's.
    for (int v = 0; v < size; ++v)
        if (params[v] != &block)
            for (int j = 0; j < numLayers; ++j)
                block.layerEnergy[(size_t) j] += params[v]->layerEnergy[(size_t) j];
}

BlockParams& BlockRenderer::variedParams (int voice) noexcept
{
    auto& own = varied[(size_t) voice];

    // Recomputed on the first call in a block; starting from a copy of block keeps the fields
    // computeBlockParams leaves alone, such as sampleRate and metered.
    if (variedBlock[(size_t) voice] != blockCount)
    {
        own = block;
        computeBlockParams (own, &voices[voice].varyOffsets);
        variedBlock[(size_t) voice] = blockCount;
    }

    // What changes between sub-blocks comes from the block's record.
    for (int j = 0; j < numLayers; ++j)
    {
        const auto& live = block.layers[(size_t) j];
        auto& layer = own.layers[(size_t) j];
        layer.source = live.source;
        layer.builtInIndex = live.builtInIndex;
        layer.changeCounter = live.changeCounter;
        layer.crossfadeGain = live.crossfadeGain;
    }
    own.flutter = block.flutter;
    own.pitchBend = block.pitchBend;
    // Cleared on every call, because renderGroup adds these energies into the block after each
    // group.
    own.layerEnergy = {};
    return own;
}

void BlockRenderer::publishMeters (int numSamples) noexcept
{
    // The held count is stored before the levels.
    heldVoices.store (voices.countHeld(), std::memory_order_release);
    const auto newest = voices.newestHeld();

    for (int j = 0; j < numLayers; ++j)
    {
        auto& meter = meters[(size_t) j];
        // Energy over twice the sample count: 8 over 64 samples gives sqrt (8 / 128) = 0.25; the
        // max keeps a zero-length block from dividing by zero.
        const auto level = std::sqrt (block.layerEnergy[(size_t) j] / (2.0f * (float) std::max (numSamples, 1)));
        meter.level.store (level, std::memory_order_release);

        // With no held voice only the level updates; wobble, pan, drift and filterDrift keep their
        // last values.
        if (newest < 0)
            continue;

        const auto& layer = voices[newest].layers[(size_t) j];
        meter.levelWobble.store (layer.levelWobble, std::memory_order_release);
        meter.livePan.store (layer.livePan, std::memory_order_release);
        meter.pitchDrift.store (layer.pitchDrift, std::memory_order_release);
    }

    if (newest >= 0)
        filterDrift.store (voices[newest].filterDriftValue, std::memory_order_release);
}

} // namespace halvane
