/*
 * Runs one synth voice: note start, per-layer drift and gains, tonal layers, the texture layer,
 * the filter and the envelope. Rendering is split into stages so that a group of voices can share
 * work. beginMix advances glide and plans each layer. mixTonalLayers and renderTextures render
 * layers for many voices at once. endMix renders any texture still pending and plans the filter,
 * and shapeOutputs sets every filter, applies the envelopes and filters the layer mix. render runs
 * this sequence for a group of one. pendingTexture and pendingTextureFile carry the texture plan
 * from planTexture to whichever later stage renders it.
 */
#include "engine/voice/Voice.h"

#include "engine/sources/LoadedSource.h"
#include "engine/dsp/simd/FloatLanes.h"
#include "engine/dsp/LibraryFloats.h"
#include "engine/dsp/Xorshift.h"
#include "engine/voice/SamplePlayer.h"

#include <algorithm>
#include <cmath>


namespace halvane
{

namespace
{
    // This is the length of a fast cut. At 48000 Hz, cutRate becomes 1/384, so the gain reaches
    // zero after 384 samples.
    constexpr float cutSeconds = 0.008f;
    // Rounding leaves a residue when the cut gain steps down to zero; below this it has ended.
    constexpr float cutEndTolerance = 0.0001f;
    /** Left and right gain of a signal panned by p (-1..1): the far side is turned down. */
    float leftOfPan (float p) noexcept { return p > 0.0f ? 1.0f - p : 1.0f; }
    float rightOfPan (float p) noexcept { return p < 0.0f ? 1.0f + p : 1.0f; }
}

// Uses either three independent draws from seed, or the fixed offsets 0, 0.31 and 0.62 so that a
// non-random start is repeatable.
void randomDriftStart (OscillatorPhases& phases, uint32_t& seed, bool random) noexcept
{
    if (random)
    {
        phases.x = unitDraw (seed);
        phases.y = unitDraw (seed);
        phases.z = unitDraw (seed);
    }
    else
    {
        phases = { 0.0f, 0.31f, 0.62f };
    }
}

void UnisonSpread::respread (int newCount, float newDetune, float newWidth) noexcept
{
    count = newCount;
    detune = newDetune;
    width = newWidth;

    // A single voice keeps unity pitch and gain, and only slot 0 is written.
    if (count <= 1)
    {
        pitchFactor[0] = gainLeft[0] = gainRight[0] = 1.0f;
        return;
    }

    // A level of 1/sqrt(count) keeps the summed power of uncorrelated voices near that of one
    // voice. For example, four voices each get 0.5.
    const auto level = 1.0f / std::sqrt ((float) count);

    for (int v = 0; v < count; ++v)
    {
        // spread runs evenly from -1 to 1, so three voices get -1, 0 and 1. Detune is in cents:
        // 1200 cents at spread 1 doubles the pitch.
        const auto spread = 2.0f * (float) v / (float) (count - 1) - 1.0f;
        const auto pan = spread * width;
        pitchFactor[(size_t) v] = std::exp2 (spread * detune / 1200.0f);
        gainLeft[(size_t) v] = level * leftOfPan (pan);
        gainRight[(size_t) v] = level * rightOfPan (pan);
    }
}

void Voice::prepare (double sampleRate) noexcept
{
    envelope.setSampleRate (sampleRate);
}

void Voice::start (int midiNote, float velocity, float previousFrequency, const BlockParams& params) noexcept
{
    // Equal-tempered pitch with note 69 at 440 Hz, so note 81 gives 880 Hz.
    frequency = 440.0f * std::exp2 ((float) (midiNote - 69) / 12.0f);
    // Glide starts as the interval from the previous note in semitones, so going from 220 Hz to
    // 440 Hz gives -12. advanceGlide then decays it toward zero. There is no glide without a
    // previous frequency.
    glideOffset = params.glide > 0.0005f && previousFrequency > 0.0f
                      ? 12.0f * std::log2 (previousFrequency / frequency)
                      : 0.0f;
    note = midiNote;
    // A sensitivity of 0 ignores velocity, while 1 makes the gain equal to velocity. For example,
    // 0.5 at velocity 0.2 gives 0.6.
    velocityGain = 1.0f - (1.0f - velocity) * params.velocitySensitivity;
    cutting = false;
    cutGain = 1.0f;

    // Filter memory is cleared only for an idle voice, so a voice retriggered while sounding keeps
    // its filter state.
    if (isIdle())
        filter.clearState();

    filterDrift.randomise (seed);
    startLayers (params);
    envelope.noteOn();
    keyDown = true;
}

void Voice::startLayers (const BlockParams& params) noexcept
{
    for (int j = 0; j < numLayers; ++j)
    {
        auto& layer = layers[(size_t) j];
        const auto& block = params.layers[(size_t) j];
        layer.levelModulator.randomise (seed);
        layer.panModulator.randomise (seed);
        layer.pitchModulator.randomise (seed);
        layer.lastLeftGain = layer.lastRightGain = 0.0f;
        // Marking the counter as seen keeps advanceLayer from restarting the source in the first
        // block.
        layer.changeSeen = block.changeCounter;
        // Only the main unison voice counts as started. startUnisonVoices starts the others from
        // this count upward.
        layer.unisonStarted = 1;
        startSource (layer, block, j == textureLayer, params.sampleRate);
    }
}

void Voice::startSource (LayerState& layer, const LayerBlock& block, bool isTexture, float sampleRate) noexcept
{
    const auto random = isTexture || block.randomStart;

    if (block.source != nullptr)
    {
        const auto& source = *block.source;
        // A random start draws a frame anywhere in the file. A single-cycle source always starts
        // at 0.
        layer.position = ! random || source.singleCycle ? 0.0 : (double) unitDraw (seed) * source.frames;
        randomDriftStart (layer.phases, seed, random);
    }
    else if (isTexture)
    {
        // A built-in texture seeds its own generator and takes no drift phases.
        layer.texture.init (nextRandom (seed), sampleRate);
    }
    else
    {
        randomDriftStart (layer.phases, seed, random);
    }
}

void Voice::release() noexcept
{
    envelope.noteOff();
}

void Voice::cut (float sampleRate) noexcept
{
    keyDown = false;
    cutting = true;
    // This is the per-sample linear step that takes the cut gain from 1 to 0 in cutSeconds.
    cutRate = 1.0f / (sampleRate * cutSeconds);
}

void Voice::hardCut() noexcept
{
    envelope.reset();
}

void Voice::render (float* left, float* right, int count, BlockParams& params) noexcept
{
    count = std::min (count, maxBlockSize);
    if (count <= 0)
        return;

    // A single voice goes through the group functions as a group of one.
    auto* self = this;
    auto* own = &params;
    beginMix (count, params);
    mixTonalLayers (&self, &own, 1, count);
    endMix (count, params);
    shapeOutputs (&self, &own, 1, left, right, count, params.filterType);
}

void Voice::beginMix (int count, BlockParams& params) noexcept
{
    count = std::min (count, maxBlockSize);
    advanceGlide ((float) count / params.sampleRate, params.glide);
    advanceLayers (count, params);
}

void Voice::advanceLayers (int count, const BlockParams& params) noexcept
{
    const auto dt = (float) count / params.sampleRate;

    // The layers below textureLayer are tonal. Each gets its gains and its plan, and if it has
    // unison voices to render, a pitch from the note frequency shifted by its semitone offset.
    for (int j = 0; j < textureLayer; ++j)
    {
        auto& plan = tonalPlans[(size_t) j];
        advanceLayer (j, dt, params, plan.gains);
        planLayer (j, params);
        if (plan.voices > 0)
            plan.pitch = frequency * exp2Float (semitonesOff (j, params) / 12.0f);
    }

    advanceLayer (textureLayer, dt, params, textureGains);
    planTexture (params);
}

void Voice::planTexture (const BlockParams& params) noexcept
{
    // The plan is cleared each block, and a silent texture layer is left unplanned so that nothing
    // renders it.
    pendingTexture = -1;
    pendingTextureFile = false;
    if (textureGains.silent)
        return;

    const auto& block = params.layers[(size_t) textureLayer];
    // A built-in texture is planned by kind, with the index clamped into range. A file texture is
    // rendered through renderSample in endMix.
    if (block.source == nullptr)
        pendingTexture = std::clamp (block.builtInIndex, 0, textureCount - 1);
    else
        pendingTextureFile = true;
}

// Reports whether the coming block would begin something: a layer whose change counter moved, or a
// tonal layer asking for more unison voices (clamped to 1..maxVoices) than it has started.
bool Voice::startsSomething (const BlockParams& params) const noexcept
{
    for (int j = 0; j < numLayers; ++j)
    {
        const auto& layer = layers[(size_t) j];
        const auto& block = params.layers[(size_t) j];
        if (block.changeCounter != layer.changeSeen
            || (j != textureLayer && layer.unisonStarted < std::clamp (block.unisonCount, 1, UnisonSpread::maxVoices)))
            return true;
    }
    return false;
}

// For one tonal layer, this gathers every voice whose plan has unison voices, tunes them, and
// renders all of them in one renderUnisonGroup call. The first gathered voice's sample rate is
// used for the whole group.
template <int index>
void Voice::mixTonalLayer (Voice* const* voices, BlockParams* const* params, int numVoices, int count) noexcept
{
    const LayerBlock* blocks[maxGroup];
    UnisonVoice tuned[maxGroup][UnisonSpread::maxVoices];
    const UnisonVoice* unison[maxGroup];
    int counts[maxGroup];
    float* lefts[maxGroup];
    float* rights[maxGroup];
    float* scratchLefts[maxGroup];
    float* scratchRights[maxGroup];
    Voice* sounding[maxGroup];
    auto sampleRate = 0.0f;
    int numSounding = 0;

    for (int v = 0; v < numVoices; ++v)
    {
        auto& voice = *voices[v];
        const auto& plan = voice.tonalPlans[(size_t) index];
        if (plan.voices == 0)
            continue;

        voice.tuneTonal (index, tuned[numSounding]);

        blocks[numSounding] = &params[v]->layers[(size_t) index];
        unison[numSounding] = tuned[numSounding];
        counts[numSounding] = plan.voices;
        lefts[numSounding] = voice.scratch.layerLeft[(size_t) index].data();
        rights[numSounding] = voice.scratch.layerRight[(size_t) index].data();
        scratchLefts[numSounding] = voice.scratch.unisonLeft.data();
        scratchRights[numSounding] = voice.scratch.unisonRight.data();
        sounding[numSounding] = &voice;
        if (numSounding == 0)
            sampleRate = params[v]->sampleRate;
        ++numSounding;
    }

    if (numSounding == 0)
        return;

    renderUnisonGroup (blocks, unison, counts, numSounding, sampleRate, lefts, rights, scratchLefts, scratchRights,
                       count);

    // Each rendered voice then applies its own layer gains through finishLayer.
    for (int v = 0; v < numSounding; ++v)
        sounding[v]->finishLayer (index, sounding[v]->tonalPlans[(size_t) index].gains);
}

void Voice::mixTonalLayers (Voice* const* voices, BlockParams* const* params, int numVoices, int count) noexcept
{
    numVoices = std::min (numVoices, maxGroup);
    count = std::min (count, maxBlockSize);

    // Layers 0 and 1 are tonal and layer 2 is the texture. Each tonal layer gets its own template
    // instance.
    static_assert (textureLayer == 2, "two tonal layers");
    mixTonalLayer<0> (voices, params, numVoices, count);
    mixTonalLayer<1> (voices, params, numVoices, count);
}

void Voice::renderTextures (Voice* const* voices, int numVoices, int count) noexcept
{
    numVoices = std::min (numVoices, maxGroup);
    auto kind = -1;
    // The first voice with a pending built-in texture decides which kind is rendered together this
    // call.
    for (int v = 0; v < numVoices && kind < 0; ++v)
        kind = voices[v]->pendingTexture;
    if (kind < 0)
        return;

    TextureGenerator* generators[maxGroup];
    float* lefts[maxGroup];
    float* rights[maxGroup];
    int together = 0;

    // Voices of another kind render on their own in endMix.
    for (int v = 0; v < numVoices; ++v)
    {
        auto& voice = *voices[v];
        if (voice.pendingTexture != kind)
            continue;
        generators[together] = &voice.layers[(size_t) textureLayer].texture;
        lefts[together] = voice.scratch.layerLeft[(size_t) textureLayer].data();
        rights[together] = voice.scratch.layerRight[(size_t) textureLayer].data();
        // Cleared so that endMix does not render this voice's texture a second time.
        voice.pendingTexture = -1;
        ++together;
    }

    TextureGenerator::renderTogether (generators, together, kind, textureGain (kind), lefts, rights,
                                      std::min (count, maxBlockSize));
}

void Voice::endMix (int count, BlockParams& params) noexcept
{
    count = std::min (count, maxBlockSize);

    // A texture still pending here renders alone. That happens when it is of another kind, or when
    // renderTextures was not called for it.
    if (pendingTexture >= 0)
        layers[(size_t) textureLayer].texture.render (pendingTexture, textureGain (pendingTexture),
                                                      scratch.layerLeft[(size_t) textureLayer].data(),
                                                      scratch.layerRight[(size_t) textureLayer].data(), count);
    else if (pendingTextureFile)
        renderTextureSource (layers[(size_t) textureLayer], params.layers[(size_t) textureLayer], count, params.sampleRate);
    pendingTexture = -1;
    pendingTextureFile = false;

    finishLayer (textureLayer, textureGains);
    // Unless the filter was already planned for this block, it is planned now. The flag is then
    // reset so the next block plans again.
    if (! filterPlanned)
        updateFilter ((float) count / params.sampleRate, params);
    filterPlanned = false;
}

void Voice::advanceGlide (float dt, float glideTime) noexcept
{
    if (glideOffset == 0.0f)
        return;

    if (glideTime > 0.0005f)
    {
        // Exponential decay with time constant glideTime / 4. After one glideTime, about 1.8% of
        // the offset remains, and below 0.002 semitones it snaps to zero.
        glideOffset *= std::exp (-4.0f * dt / glideTime);
        if (std::abs (glideOffset) < 0.002f)
            glideOffset = 0.0f;
    }
    else
    {
        glideOffset = 0.0f;
    }
}

void Voice::advanceLayer (int index, float dt, const BlockParams& params, LayerGains& gains) noexcept
{
    auto& layer = layers[(size_t) index];
    const auto& block = params.layers[(size_t) index];
    const auto isTexture = index == textureLayer;

    // A changed counter restarts the source mid-note, with unison voices started afresh from one.
    if (block.changeCounter != layer.changeSeen)
    {
        layer.changeSeen = block.changeCounter;
        layer.unisonStarted = 1;
        startSource (layer, block, isTexture, params.sampleRate);
    }

    const auto depth = params.driftDepth;
    const auto levelValue = layer.levelModulator.next (params.driftRate, dt, seed);
    const auto panValue = layer.panModulator.next (0.8f * params.driftRate, dt, seed);
    // With depth 1, a modulator value of 1 gives a level wobble of 1 - 0.8 = 0.2, and -1 leaves
    // the level at 1.
    layer.levelWobble = 1.0f - (levelValue * 0.5f + 0.5f) * depth * 0.8f;
    layer.livePan = std::clamp (depth * 0.9f * panValue + block.pan, -1.0f, 1.0f);

    if (! isTexture)
    {
        const auto pitchValue = layer.pitchModulator.next (0.6f * params.driftRate, dt, seed);
        layer.pitchDrift = pitchValue * params.pitchDrift + params.flutter;
    }

    const auto gain = layer.levelWobble * block.gain * block.crossfadeGain;
    gains.left = gain * leftOfPan (layer.livePan);
    gains.right = gain * rightOfPan (layer.livePan);
    // The layer counts as silent only when last block's and this block's gains are all below
    // silentGain. A layer whose gain has just dropped is therefore not skipped.
    gains.silent = std::max ({ std::abs (layer.lastLeftGain), std::abs (layer.lastRightGain),
                               std::abs (gains.left), std::abs (gains.right) }) < silentGain;
}

void Voice::renderTextureSource (LayerState& layer, const LayerBlock& block, int count, float sampleRate) noexcept
{
    auto* left = scratch.layerLeft[(size_t) textureLayer].data();
    auto* right = scratch.layerRight[(size_t) textureLayer].data();

    // A single-cycle file is not played as a texture, so the layer renders silence.
    if (block.source->singleCycle)
    {
        std::fill_n (left, count, 0.0f);
        std::fill_n (right, count, 0.0f);
        return;
    }

    // The step is the source rate over the output rate, so a 44100 Hz file at 48000 Hz advances
    // 0.91875 frames per sample.
    renderSample (*block.source, layer.position, block.source->sampleRate / (double) sampleRate, count,
                  left, right, block.regionStart, block.regionLength, true);
}

float Voice::semitonesOff (int index, const BlockParams& params) const noexcept
{
    // Drift is scaled by 0.01, so a pitchDrift of 100 adds one semitone.
    return params.layers[(size_t) index].pitchOffset + params.pitchBend + layers[(size_t) index].pitchDrift * 0.01f
           + glideOffset;
}

void Voice::tuneTonal (int index, UnisonVoice* unison) noexcept
{
    const auto& plan = tonalPlans[(size_t) index];
    auto& layer = layers[(size_t) index];
    const auto& spread = layer.unisonSpread;
    const auto pitch = plan.pitch;

    for (int v = 0; v < plan.voices; ++v)
    {
        const auto k = (size_t) v;
        // Unison voice 0 uses the layer's own phases and position. Voice k uses slot k - 1 of the
        // unison arrays.
        unison[k] = { v == 0 ? &layer.phases : &layer.unisonPhases[k - 1],
                      v == 0 ? &layer.position : &layer.unisonPositions[k - 1],
                      pitch * spread.pitchFactor[k], spread.gainLeft[k], spread.gainRight[k] };
    }
}

void Voice::startUnisonVoices (LayerState& layer, const LayerBlock& block, int voices) noexcept
{
    const auto frames = block.source != nullptr ? block.source->frames : 0;

    for (int v = layer.unisonStarted; v < voices; ++v)
    {
        auto& phases = layer.unisonPhases[(size_t) v - 1];
        phases.x = unitDraw (seed);
        phases.y = unitDraw (seed);
        phases.z = unitDraw (seed);
        // Each extra voice starts 0.173 * v of the file after the main position, wrapped into the
        // file, so the voices do not play in step. With no source, the position is 0.
        layer.unisonPositions[(size_t) v - 1] =
            frames > 0 ? std::fmod (v * 0.173 * frames + layer.position, (double) frames) : 0.0;
    }

    // Taking the max keeps the count from falling when fewer voices are requested, so voices
    // already started are kept.
    layer.unisonStarted = std::max (layer.unisonStarted, voices);
}

void Voice::updateFilter (float dt, const BlockParams& params) noexcept
{
    const auto modulation = filterDrift.next (params.filterDriftRate, dt, seed);
    filterDriftValue = modulation * params.filterDriftDepth;
    // Key tracking is in octaves from note 60: with tracking 1, note 72 raises the cutoff one
    // octave. Drift adds 2.5 * depth octaves per unit of modulation.
    const auto octaves = (float) (note - 60) * params.keyTracking / 12.0f + params.filterDriftDepth * 2.5f * modulation;
    filterPlan = { params.cutoff, octaves, params.resonance, params.sampleRate };
}

void Voice::setFilters (Voice* const* voices, int numVoices) noexcept
{
    static_assert (sizeof (FilterPlan) == 4 * sizeof (float), "a plan loads as one row of four lanes");
    constexpr int lanes = FloatLanes::count;
    static_assert (maxGroup % lanes == 0, "the group's gains fill whole rows of lanes");

    // Every batch's gains first, then the coefficients: a batch's exp2 and tan make a long chain of
    // steps that wait on each other, and with nothing between them two batches overlap.
    alignas (16) float gains[maxGroup];
    alignas (16) float dampings[maxGroup];
    // A short last batch repeats its final voice in the spare lanes, so every lane holds a valid
    // plan. Those results land in slots past numVoices, which maxGroup's multiple of lanes keeps
    // inside the arrays, and they are never read.
    for (int first = 0; first < numVoices; first += lanes)
    {
        const auto batch = std::min (numVoices - first, lanes);
        FloatLanes plans[lanes];
        for (int lane = 0; lane < lanes; ++lane)
            plans[lane] = _mm_loadu_ps (&voices[first + std::min (lane, batch - 1)]->filterPlan.cutoff);
        // After the transpose, each row holds one field of all the plans in the batch.
        transpose (plans); // cutoffs, octaves, resonances, rates

        // svfCoefficients for the cutoffs moved by their octaves, lane by lane; the damping is
        // 1 / std::max (resonance, 0.3), whose maximum _mm_max_ps takes with 0.3 first.
        _mm_store_ps (gains + first, svfGainLanes (plans[0] * exp2FloatLanes (plans[1]), plans[3]).v);
        _mm_store_ps (dampings + first, (FloatLanes (1.0f) / FloatLanes (_mm_max_ps (_mm_set1_ps (0.3f), plans[2].v))).v);
    }

    for (int v = 0; v < numVoices; ++v)
        voices[v]->filter.setCoefficients (gains[v], dampings[v]);
}

void Voice::shapeOutputs (Voice* const* voices, BlockParams* const* params, int numVoices, float* left,
                          float* right, int count, int filterType) noexcept
{
    count = std::min (count, maxBlockSize);
    numVoices = std::min (numVoices, maxGroup);

    // The coefficients for the whole group are set first, then the envelope gains are computed,
    // and then one voiceFilter call shapes every voice.
    setFilters (voices, numVoices);

    // The envelopes' gains go on the stack, whose lines stay in the cache from one call to the
    // next, where a voice's own scratch lies cold whenever its layers needed none of it.
    alignas (16) float gains[maxGroup][maxBlockSize];
    for (int v = 0; v < numVoices; ++v)
        voices[v]->envelopeGains (gains[v], count);

    FilteredVoice filtered[maxGroup];
    for (int v = 0; v < numVoices; ++v)
    {
        auto& voice = *voices[v];
        // Layer energy is collected only for metered voices. Other voices pass null.
        filtered[v] = { voice.layerMix.data(), params[v]->metered ? params[v]->layerEnergy.data() : nullptr, gains[v],
                        &voice.filter };
    }

    constexpr VoiceFilterType types[] { VoiceFilterType::lowPass, VoiceFilterType::bandPass, VoiceFilterType::highPass };
    // filterType is clamped to 0..2, choosing low-pass, band-pass or high-pass.
    voiceFilter() (filtered, numVoices, types[std::clamp (filterType, 0, 2)], left, right, count);
}

void Voice::envelopeGains (float* gains, int count) noexcept
{
    // During a cut, each sample goes through nextGain for the ramp. Otherwise the envelope fills
    // the whole block at once.
    if (cutting)
    {
        for (int i = 0; i < count; ++i)
            gains[i] = nextGain();
        return;
    }

    envelope.getNextSamples (gains, count, velocityGain);
}

float Voice::nextGain() noexcept
{
    const auto e = envelope.getNextSample() * velocityGain;

    if (! cutting)
        return e;

    // The gain ramps down linearly. Once it is within cutEndTolerance of zero, the envelope resets
    // and the voice leaves the cut state.
    cutGain -= cutRate;

    if (cutGain > cutEndTolerance)
        return e * cutGain;

    cutGain = 0.0f;
    envelope.reset();
    cutting = false;
    return 0.0f;
}

} // namespace halvane
