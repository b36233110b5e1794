#pragma once

#include "engine/BlockParams.h"

namespace halvane
{

/** The three detuned phases of a wavetable layer, in table periods (0..1). */
struct OscillatorPhases
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

/** The fractional mip level, 0..9.999, that plays frequency f without aliasing: the
    highest of the layer's phases, detuned up by spreadOctaves, picks the level. */
float mipLevel (float frequency, float cycleFactor, float spreadOctaves, float sampleRate) noexcept;

/** Writes count samples of a tonal layer's source at frequency f: a built-in wave (the
    block's built-in index) as three detuned phases spread across the stereo field, a
    single cycle as one phase, any longer file through the sample player. */
void renderWavetable (const LayerBlock& layer, OscillatorPhases& phases, double& position,
                      float frequency, float sampleRate,
                      float* left, float* right, int count) noexcept;

/** Writes count samples of a looped file, advancing the play position by increment
    source frames per sample (at most 16): the whole file, or the region given as
    fractions of it, which fades back into its start with an equal-power crossfade
    (longer for a texture). */
void renderSample (const LoadedSource& source, double& position, double increment, int count,
                   float* left, float* right, float regionStart, float regionLength,
                   bool isTexture) noexcept;

} // namespace halvane
