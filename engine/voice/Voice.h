#pragma once

#include "engine/voice/BlockParams.h"
#include "engine/voice/Envelope.h"
#include "engine/voice/VoiceKernels.h"
#include "engine/voice/LayerOscillators.h"
#include "engine/dsp/SmoothRandom.h"
#include "engine/dsp/StereoSvf.h"
#include "engine/sources/Textures.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace halvane
{

/** The pitch factors and side gains of a layer's unison voices: spread evenly over the detune
    in cents and the stereo width, each voice at 1 / sqrt(count). Kept while the count, detune
    and width stay, so that steady settings cost nothing per sub-block. */
struct UnisonSpread
{
    static constexpr int maxVoices = 4;

    int count = 0;
    float detune = 0.0f;
    float width = 0.0f;
    std::array<float, maxVoices> pitchFactor {};
    std::array<float, maxVoices> gainLeft {};
    std::array<float, maxVoices> gainRight {};

    /** Inline, since the settings mostly stay: the voices ask twice a sub-block. */
    void update (int newCount, float newDetune, float newWidth) noexcept
    {
        if (newCount != count || newDetune != detune || newWidth != width)
            respread (newCount, newDetune, newWidth);
    }

private:
    void respread (int newCount, float newDetune, float newWidth) noexcept;
};

/** What a voice keeps for one of its layers: where its source plays, its own slow
    drift of level, pan and pitch, the extra unison voices, and the gains it reached,
    so that the next sub-block ramps on from them. */
struct LayerState
{
    static constexpr int extraUnisonVoices = 3;

    double position = 0.0; // play position in source frames
    OscillatorPhases phases;
    TextureGenerator texture;
    int changeSeen = -1;
    SmoothRandom levelModulator;
    SmoothRandom panModulator;
    SmoothRandom pitchModulator;
    std::array<OscillatorPhases, extraUnisonVoices> unisonPhases {};
    std::array<double, extraUnisonVoices> unisonPositions {};
    int unisonStarted = 1;
    float lastLeftGain = 0.0f;
    float lastRightGain = 0.0f;
    float levelWobble = 1.0f;
    float livePan = 0.0f;
    float pitchDrift = 0.0f; // cents
    UnisonSpread unisonSpread;
};

/** Starting phases of the three detuned oscillator phases: random, or spread evenly. */
void randomDriftStart (OscillatorPhases& phases, uint32_t& seed, bool random) noexcept;

/** One note of the instrument: two tonal layers and the texture layer, each with
    its own drift, mixed through the voice's drifting filter and shaped by its
    envelope, velocity and cut fade. The processor owns the voices and decides when
    they start, release and cut; everything here runs on the audio thread and
    allocates nothing. */
struct Voice
{
    static constexpr int maxBlockSize = 32;
    static constexpr int maxVaryOffsets = 256;
    static constexpr int numLayers = BlockParams::numLayers;
    static constexpr int textureLayer = 2;
    static constexpr int maxGroup = TextureGenerator::maxTogether; // voices taken through render side by side

    int note = -1;
    bool keyDown = false;
    bool cutting = false;
    float cutGain = 1.0f;
    float cutRate = 0.0f;       // cut gain lost per sample
    float velocityGain = 1.0f;
    float frequency = 440.0f;   // Hz
    float glideOffset = 0.0f;   // semitones
    std::array<float, maxVaryOffsets> varyOffsets {};
    bool carriesVaryOffsets = false;
    Envelope envelope;
    StereoSvf filter;
    SmoothRandom filterDrift;
    uint32_t seed = 2654435769u;
    std::array<LayerState, numLayers> layers {};
    float filterDriftValue = 0.0f; // modulator x filter drift depth, shown by the editor

    /** Sets the envelope's sample rate; the voice renders at params.sampleRate. */
    void prepare (double sampleRate) noexcept;

    /** Starts a note with the voice's parameters: pitch, glide from the previous
        note's frequency (<= 0 for none), velocity 0..1, a clean filter when the voice
        was idle, fresh drift and layers, and the envelope's attack. The caller sets
        the envelope settings first. */
    void start (int midiNote, float velocity, float previousFrequency, const BlockParams& params) noexcept;

    /** Gives each layer fresh drift and restarts its source. */
    void startLayers (const BlockParams& params) noexcept;

    /** Adds count (<= 32) samples to both outputs and the layer energies to params. */
    void render (float* left, float* right, int count, BlockParams& params) noexcept;

    /** render in steps, so that a caller can take up to maxGroup voices through it side by
        side, where each would otherwise wait on its own chains of dependent steps. beginMix moves
        every layer's drift on by count (<= 32) samples and readies the tonal layers;
        mixTonalLayers renders and mixes the tonal layers of those voices that began, with their
        parameters, their set-ups side by side; renderTextures renders at once the built-in
        textures of those voices that play the first kind due; endMix readies the texture layer
        (rendering it if still due) and sets the filter; shapeOutputs mixes the layers of each
        voice, which all began the same count, adds their energies to its parameters, filters and
        shapes the mix and adds them to both outputs in the order given. */
    void beginMix (int count, BlockParams& params) noexcept;
    /** beginMix for up to maxGroup voices, each with its parameters: their layers' drift (and the
        filter's, which endMix would move) moves on four voices at a time in lanes, where one voice
        alone waits on its chains of steps. A voice that draws new random values in this sub-block
        (a drift target, a restarted source, a new unison voice) takes beginMix on its own, and one
        whose filter drift takes a new target leaves the filter to endMix, which keeps the order of
        its draws; every voice ends as beginMix and endMix leave it. */
    static void beginMixes (Voice* const* voices, BlockParams* const* params, int numVoices, int count) noexcept;
    static void mixTonalLayers (Voice* const* voices, BlockParams* const* params, int numVoices, int count) noexcept;
    static void renderTextures (Voice* const* voices, int numVoices, int count) noexcept;
    void endMix (int count, BlockParams& params) noexcept;
    static void shapeOutputs (Voice* const* voices, BlockParams* const* params, int numVoices, float* left,
                              float* right, int count, int filterType) noexcept;

    /** Releases from the current level over the release time. */
    void release() noexcept;

    /** Fades the voice out over 8 ms to make room for another note. */
    void cut (float sampleRate) noexcept;

    /** Silences the voice at once. */
    void hardCut() noexcept;

    bool isIdle() const noexcept { return ! envelope.isActive(); }

    /** Sounding and not being cut; a releasing voice is held. */
    bool isHeld() const noexcept { return envelope.isActive() && ! cutting; }

private:
    static constexpr float silentGain = 0.000001f; // a layer's gains below it are silence

    struct Scratch
    {
        std::array<std::array<float, maxBlockSize>, numLayers> layerLeft {}, layerRight {}; // each layer's own
        std::array<float, maxBlockSize> unisonLeft {}, unisonRight {};
    };

    /** A layer's gains for the sub-block, and whether it and the last are all silent. */
    struct LayerGains
    {
        float left = 0.0f;
        float right = 0.0f;
        bool silent = true;
    };

    /** A tonal layer between beginMix and mixTonalLayers: its gains and, when it sounds, the count
        of its unison voices (none when silent). */
    struct TonalPlan
    {
        LayerGains gains;
        float pitch = 0.0f; // Hz, of the middle unison voice
        int voices = 0;
    };

    /** The filter's settings for the sub-block, from endMix (or the drift lanes) to shapeOutputs. */
    struct FilterPlan
    {
        float cutoff = 1000.0f;
        float octaves = 0.0f;
        float resonance = 1.0f;
        float sampleRate = 44100.0f;
    };

    void startSource (LayerState& layer, const LayerBlock& block, bool isTexture, float sampleRate) noexcept;
    void advanceGlide (float dt, float glideTime) noexcept;
    /** Fills gains in place: returned, its flag would come back through memory, a stalled load. */
    void advanceLayers (int count, const BlockParams& params) noexcept; // beginMix once the glide moved on
    void advanceLayer (int index, float dt, const BlockParams& params, LayerGains& gains) noexcept;
    /** Whether beginMix would restart a source or start a unison voice: both draw random values. */
    bool startsSomething (const BlockParams& params) const noexcept;
    /** The rest of beginMix for a layer once its gains are in its plan (tonal) or textureGains.
        It, finishLayer and planTonal are inline, below: the drift lanes take them for every voice
        twice a sub-block, and a call costs more than their few steps. */
    void planLayer (int index, const BlockParams& params) noexcept;
    void planTexture (const BlockParams& params) noexcept;
    static void beginDriftLanes (Voice* const* voices, BlockParams* const* params, int numVoices, int count) noexcept;
    void finishLayer (int index, const LayerGains& gains) noexcept;
    void planTonal (LayerState& layer, const LayerBlock& block, const BlockParams& params, TonalPlan& plan) noexcept;
    /** mixTonalLayers for one layer, its index fixed when built, so that its fields lie at places
        known then instead of offsets the loop keeps on the stack. */
    template <int index>
    static void mixTonalLayer (Voice* const* voices, BlockParams* const* params, int numVoices, int count) noexcept;
    float semitonesOff (int index, const BlockParams& params) const noexcept; // the note, for a tonal layer
    /** Writes the unison voices of a tonal layer's plan into unison, on the caller's stack: kept
        in the voice they would take a cold line of its memory. */
    void tuneTonal (int index, UnisonVoice* unison) noexcept;
    void renderTextureSource (LayerState& layer, const LayerBlock& block, int count, float sampleRate) noexcept;
    void startUnisonVoices (LayerState& layer, const LayerBlock& block, int count) noexcept;
    void updateFilter (float dt, const BlockParams& params) noexcept;
    /** Sets the filters of a group's voices from their plans, four voices at a time in lanes. */
    static void setFilters (Voice* const* voices, int numVoices) noexcept;
    void envelopeGains (float* gains, int count) noexcept;
    float nextGain() noexcept;

    Scratch scratch;
    std::array<TonalPlan, textureLayer> tonalPlans; // between beginMix and mixTonalLayers
    std::array<LayerMixInput, numLayers> layerMix;  // each layer's part, mixed in shapeOutputs
    FilterPlan filterPlan;                           // between endMix and shapeOutputs
    bool filterPlanned = false; // the drift lanes set filterPlan in this sub-block, and endMix leaves it
    LayerGains textureGains;   // between beginMix and endMix
    int pendingTexture = -1;   // the built-in texture kind still to render in this sub-block, or -1
    bool pendingTextureFile = false; // a loaded texture still to render in this sub-block
};

inline void Voice::planLayer (int index, const BlockParams& params) noexcept
{
    auto& plan = tonalPlans[(size_t) index];
    plan.voices = 0;

    if (plan.gains.silent)
        finishLayer (index, plan.gains);
    else
        planTonal (layers[(size_t) index], params.layers[(size_t) index], params, plan);
}

inline void Voice::finishLayer (int index, const LayerGains& gains) noexcept
{
    auto& layer = layers[(size_t) index];
    layerMix[(size_t) index] = { scratch.layerLeft[(size_t) index].data(), scratch.layerRight[(size_t) index].data(),
                                 layer.lastLeftGain, layer.lastRightGain, gains.left, gains.right, ! gains.silent };
    layer.lastLeftGain = gains.left;
    layer.lastRightGain = gains.right;
}

inline void Voice::planTonal (LayerState& layer, const LayerBlock& block, const BlockParams& params,
                              TonalPlan& plan) noexcept
{
    const auto voices = std::clamp (block.unisonCount, 1, UnisonSpread::maxVoices);

    if (layer.unisonStarted < voices)
        startUnisonVoices (layer, block, voices);
    layer.unisonSpread.update (voices, params.unisonDetune, params.unisonWidth);
    plan.voices = voices;
}

} // namespace halvane
