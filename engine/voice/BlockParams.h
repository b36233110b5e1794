#pragma once

#include <array>
#include <atomic>

namespace halvane
{

struct LoadedSource;

/** What one layer of a voice plays during one sub-block: its source, as the audio
    thread's feed sees it, and the layer's parameter-derived settings. */
struct LayerBlock
{
    const LoadedSource* source = nullptr; // null: the layer plays the built-in `builtInIndex`
    int builtInIndex = 0;
    int changeCounter = 0;       // moves on every source switch, so a voice restarts the layer
    float crossfadeGain = 1.0f;  // 0 while the layer is set to none
    float gain = 1.0f;           // linear
    float pan = 0.0f;            // -1..1
    float pitchOffset = 0.0f;    // semitones, tonal layers only
    bool randomStart = true;
    float regionStart = 0.0f;    // fractions of the source
    float regionLength = 1.0f;
    int unisonCount = 1;         // 1..4
};

/** Everything a voice needs for one sub-block of at most 32 samples. Parameter-derived
    values change once per sub-block; the voices accumulate the layer energies. */
struct BlockParams
{
    static constexpr int numLayers = 3;

    float sampleRate = 48000.0f;
    std::array<LayerBlock, numLayers> layers {};
    float driftDepth = 0.0f;          // 0..1
    float driftRate = 0.2f;           // Hz
    float pitchDrift = 0.0f;          // cents
    float flutter = 0.0f;             // cents, the current flutter signal
    int filterType = 0;               // 0 low-pass, 1 band-pass, 2 high-pass
    float cutoff = 8000.0f;           // Hz
    float resonance = 0.7f;
    float filterDriftDepth = 0.0f;    // 0..1
    float filterDriftRate = 0.1f;     // Hz
    float keyTracking = 0.0f;         // 0..1
    float velocitySensitivity = 0.5f; // 0..1
    float pitchBend = 0.0f;           // semitones
    float glide = 0.0f;               // seconds
    float unisonDetune = 12.0f;       // cents
    float unisonWidth = 0.6f;         // 0..1
    std::array<float, numLayers> layerEnergy {}; // sum of squared output samples per layer
    bool metered = false;             // the voices sum layerEnergy; else it stays as it is
};

/** The audio thread's own view of one layer's source, following what the message
    thread publishes in the layer slot and fading across every switch. */
struct LayerFeed
{
    const LoadedSource* source = nullptr; // the loaded source in use, or none
    int index = -2;                       // -2 before the first source, -1 loaded, >= 0 built-in
    int changeCounter = 0;
    float crossfadeGain = 0.0f;
    bool switching = false;
    bool none = false;                    // the layer is set to the empty source
};

/** One layer's values as the audio thread publishes them for the editor. */
struct LayerMeter
{
    std::atomic<float> level { 0.0f };       // RMS over the last block
    std::atomic<float> levelWobble { 1.0f }; // of the newest held voice
    std::atomic<float> livePan { 0.0f };
    std::atomic<float> pitchDrift { 0.0f };  // cents
};

} // namespace halvane
