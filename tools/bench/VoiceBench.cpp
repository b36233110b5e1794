/*
 * Builds BlockParams set-ups, defaultLayers and worstCase on top of it, then file and texture
 * variants, and hands each to measure. measure starts one Voice on a note and renders twenty
 * seconds in 32-sample blocks, timed with bench::cpuSeconds. prepareTables runs first in every
 * bench, so whatever waveBank and textureGain set up happens before the clock starts.
 */
#include "engine/sources/BuiltInWaves.h"
#include "engine/sources/LoadedSource.h"
#include "engine/sources/Textures.h"
#include "engine/voice/Voice.h"
#include "tools/bench/Bench.h"

#include <cmath>
#include <memory>
#include <string>

// CPU cost of one voice, rendered directly in 32-sample sub-blocks at 48 kHz, for the kinds of
// layer set-up that matter: built-in waves, unison, drift, and a short looped region of a file.
namespace
{
using namespace halvane;

constexpr float rate = 48000.0f;
constexpr int seconds = 20;

std::shared_ptr<LoadedSource> benchFile()
{
    auto source = std::make_shared<LoadedSource>();
    source->frames = 5 * 44100;
    source->sampleRate = 44100.0;
    source->rootFrequency = 220.0f;
    source->buffer.setSize (2, source->frames);
    juce::Random random (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < source->frames; ++i)
            source->buffer.setSample (ch, i, 0.2f * (float) std::sin (i * 0.0313) + 0.05f * (random.nextFloat() - 0.5f));
    return source;
}

BlockParams defaultLayers()
{
    BlockParams params;
    params.sampleRate = rate;
    params.metered = true; // as with the editor open, the dearer case
    params.layers[0].builtInIndex = 1; // a saw
    params.layers[1].builtInIndex = 0; // a sine
    params.layers[2].builtInIndex = 1; // pink noise
    params.layers[2].gain = 0.5f;
    return params;
}

BlockParams worstCase()
{
    // Starts from the default layers, so the third layer keeps its noise at half gain.
    auto params = defaultLayers();
    params.driftDepth = 1.0f;
    params.driftRate = 5.0f;
    params.pitchDrift = 50.0f;
    params.flutter = 8.0f;
    params.filterDriftDepth = 1.0f;
    params.filterDriftRate = 5.0f;
    // The chained assignment gives both tonal layers four unison voices.
    params.layers[0].unisonCount = params.layers[1].unisonCount = 4;
    params.layers[1].builtInIndex = 4; // the widest spread
    return params;
}

/** CPU milliseconds per second of audio for one voice holding a note. */
double measure (BlockParams params)
{
    Voice voice;
    voice.prepare (rate);
    voice.envelope.setParameters ({ 0.5f, 0.5f, 0.8f, 2.0f });
    // No note-off follows, so the voice holds its note through every block.
    voice.start (57, 0.8f, -1.0f, params);

    float left[32] {}, right[32] {};
    // 20 s at 48 kHz in blocks of 32: 30,000 blocks.
    const auto blocks = (int) (seconds * rate / 32.0f);
    const auto before = bench::cpuSeconds();

    for (int block = 0; block < blocks; ++block)
    {
        voice.render (left, right, 32, params);
        // Zeroed after each block so the next render starts from empty energy values, whatever the
        // last one left there.
        params.layerEnergy = {};
    }

    const auto used = bench::cpuSeconds() - before;
    // Only the first left sample of the last block is checked; a non-finite one adds a report line
    // and does not stop the run.
    if (! std::isfinite (left[0]))
        bench::report ("non-finite output", left[0], "");
    // 0.4 s of CPU over 20 s gives 20 ms per s.
    return used * 1000.0 / seconds;
}

void prepareTables()
{
    waveBank();
    textureGain (0);
}

BENCH ("voice: built-in layers")
{
    prepareTables();
    bench::report ("one voice, built-in saw + sine + pink noise", measure (defaultLayers()), "ms CPU per s");
}

BENCH ("voice: worst case")
{
    prepareTables();
    bench::report ("one voice, unison 4 on both tonal layers, all drift at max", measure (worstCase()), "ms CPU per s");
}

BENCH ("voice: short file regions")
{
    prepareTables();
    const auto file = benchFile();
    auto sample = worstCase();
    // Both tonal layers read the one file through a raw pointer; the shared_ptr in file keeps it
    // alive until the bench ends.
    sample.layers[0].source = sample.layers[1].source = file.get();
    sample.layers[0].regionStart = sample.layers[1].regionStart = 0.4f;
    sample.layers[0].regionLength = sample.layers[1].regionLength = 0.01f; // mostly crossfade
    bench::report ("one voice, unison 4 on short file regions, all drift at max", measure (sample), "ms CPU per s");
}

BENCH ("voice: textures")
{
    prepareTables();
    auto texture = defaultLayers();
    // Zero gain on both tonal layers leaves the texture as the only audible layer.
    texture.layers[0].gain = texture.layers[1].gain = 0.0f;
    for (int kind = 0; kind < textureCount; ++kind)
    {
        // Layer 2's builtInIndex picks the texture kind, each of textureCount kinds in turn.
        texture.layers[2].builtInIndex = kind;
        bench::report ("one voice, texture only: " + builtInName (true, kind).toStdString(), measure (texture), "ms CPU per s");
    }
}
} // namespace
