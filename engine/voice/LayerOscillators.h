#pragma once

#include "engine/voice/BlockParams.h"

namespace halvane
{

/** The three detuned phases of a wavetable layer, in table periods (0..1). */
struct OscillatorPhases
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

/** Builds the fixed tables the oscillators read, so that the audio thread only reads them, and
    picks the widest loop the processor runs. Any thread; call it before the first note. */
void prepareOscillatorTables();

/** The fractional mip level, 0..9.999, that plays frequency f without aliasing: the
    highest of the layer's phases, detuned up by spreadOctaves, picks the level. */
float mipLevel (float frequency, float cycleFactor, float spreadOctaves, float sampleRate) noexcept;

/** Writes count samples of a tonal layer's source at frequency f: a built-in wave (the
    block's built-in index) as three detuned phases spread across the stereo field, a
    single cycle as one phase, any longer file through the sample player. */
void renderWavetable (const LayerBlock& layer, OscillatorPhases& phases, double& position,
                      float frequency, float sampleRate,
                      float* left, float* right, int count) noexcept;

/** One voice of a tonal layer's unison: its oscillator's phases and play position, its
    frequency in Hz, and its gains on the two sides. */
struct UnisonVoice
{
    OscillatorPhases* phases;
    double* position;
    float frequency;
    float gainLeft;
    float gainRight;
};

/** Writes count samples of the sum of a tonal layer's unison voices, each as renderWavetable
    plays it and times its gains. A file source plays one voice at a time through the two
    scratch buffers of count samples; the waves from tables need none. */
void renderUnison (const LayerBlock& layer, const UnisonVoice* voices, int numVoices, float sampleRate,
                   float* left, float* right, float* scratchLeft, float* scratchRight, int count) noexcept;

/** renderUnison for the same layer in several voices at once (at most eight, count at most 32):
    layers that play the same built-in wave or single cycle have their unison voices set up side
    by side, which a voice alone would wait on; the samples are those renderUnison gives. */
void renderUnisonGroup (const LayerBlock* const* layers, const UnisonVoice* const* voices, const int* numVoices,
                        int numLayers, float sampleRate, float* const* lefts, float* const* rights,
                        float* const* scratchLefts, float* const* scratchRights, int count) noexcept;

} // namespace halvane
