#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

namespace halvane
{

constexpr int textureCount = 7;

/** The names of the built-in textures; the index is the texture layer's built-in number. */
const std::vector<juce::String>& textureNames();

/** Live noise textures, rendered sample by sample. Plain values: one lives in
    each voice's texture layer and may be copied freely. render allocates
    nothing and evaluates no transcendental function per sample. */
struct TextureGenerator
{
    uint32_t rng = 1;
    float pink[2][8] {}; // b0..b6, and a spare that lets a channel's states move as one run of eight
    float rumble[2] {};
    float lowpass[2] {};
    float hissLow[2] {};
    float rainLow[2] {};
    float crackle[2] {};
    float drop[2] {};
    float windBand[2][2] {};
    float windTop[2] {};  // per channel the one-pole on the band-pass's top, away from 48 kHz
    float windPhase = 0.0f;
    float windFrom = 0.0f;
    float windTo = 0.0f;
    float sampleRate = 44100.0f;

    /** The one-pole factors 1 - exp(-2 pi f / sr), the event chances per sample, and the
        constants that were set per sample at 48 kHz carried over to the rate, kept for the rate
        they were made for, so that no exponential runs per render call. */
    struct Poles
    {
        float rate = 0.0f;
        float c200 = 0.0f, c1500 = 0.0f, c3000 = 0.0f, c4000 = 0.0f, c6000 = 0.0f, c9000 = 0.0f;
        float crackleChance = 0.0f, dropChance = 0.0f;
        // The white noise's scale, which keeps its power per hertz that of 48 kHz; the rumble's
        // leak and feed, and the crackles' and drops' decays per sample, which keep their times.
        float noiseScale = 1.0f, rumbleKeep = 0.997f, rumbleFeed = 0.03f, crackleKeep = 0.82f, dropKeep = 0.93f;
        // Noises less their low-pass keep, above it, the level they have at 48 kHz.
        float airScale = 1.0f, hissScale = 1.0f, rainScale = 1.0f;
        // What "Night Wind"'s one-pole on the top of its band-pass keeps per sample (none at 48 kHz).
        float windKeep = 0.0f;

        void update (float sampleRate) noexcept;
    };
    Poles poles;

    /** Clears every state and seeds the generator (seed 0 acts as 1). */
    void init (uint32_t seed, float sampleRate);

    /** Writes (does not add) count samples of texture kind, times gain, into
        left and right. Kinds 0..5 as in textureNames; any other value renders
        "Tape Hiss". */
    void render (int kind, float gain, float* left, float* right, int count) noexcept;

    /** The most generators renderTogether takes at once. */
    static constexpr int maxTogether = 8;

    /** render for one to eight generators of the same kind and gain at once, each into its own
        outputs: the same samples, in less time, since they run side by side (four at a time in
        SSE2, or eight in AVX2 once prepareTextures has found it). */
    static void renderTogether (TextureGenerator* const* generators, int numGenerators, int kind, float gain,
                                float* const* lefts, float* const* rights, int count) noexcept;
};

/** Builds the gain table and picks the widest loop the processor runs. Any thread; call it
    before the first note. */
void prepareTextures();

/** The calibration run behind textureGain: the gain that brings each texture
    to the same loudness. */
std::array<float, textureCount> measureTextureGains();

/** Calibrated gain of a texture; the index is clamped to the table. Built on
    first use: touch it before the first note. */
float textureGain (int index);

/** Number of built-ins of a layer kind: 7 textures or 8 waves. */
int builtInCount (bool isTexture);

/** Name of a built-in texture or wave, the index clamped to the kind's range. */
juce::String builtInName (bool isTexture, int index);

} // namespace halvane
