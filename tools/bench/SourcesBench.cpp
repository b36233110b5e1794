/*
 * Times the source-side jobs: band-limiting one wave cycle into mipmaps, measuring the texture
 * gains, rendering every texture kind, analysing a minute of stereo, and decoding that minute from
 * WAV and FLAC files. Each figure comes from bestMilliseconds, the least CPU time over a few
 * rounds of a job. The test signal is minuteOfStereo, built again wherever a job needs a copy of
 * its own, and the analysis figure has the cost of that build taken off so only the analysis is
 * left.
 */
#include "tools/bench/Bench.h"

#include "engine/sources/AudioFileDecoder.h"
#include "engine/sources/BuiltInWaves.h"
#include "engine/sources/SourceAnalysis.h"
#include "engine/sources/Textures.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace
{
/** Best CPU time of a few rounds of a job, in milliseconds. */
double bestMilliseconds (const std::function<void()>& job, int rounds = 3)
{
    // Starts far above any real time, so the first round always replaces it.
    double best = 1.0e30;
    for (int r = 0; r < rounds; ++r)
    {
        const auto start = bench::cpuSeconds();
        job();
        // Taking the least round rather than the mean keeps out rounds slowed by other work on the
        // machine.
        best = std::min (best, (bench::cpuSeconds() - start) * 1000.0);
    }
    return best;
}

std::shared_ptr<ambient::SampleData> minuteOfStereo (double rate)
{
    auto data = std::make_shared<ambient::SampleData>();
    data->sampleRate = rate;
    // One minute per channel: 2,880,000 frames at 48 kHz, 5,760,000 at 96 kHz.
    data->buffer.setSize (2, (int) (rate * 60.0));
    // Channel 0 steps 0.01 radians a sample and channel 1 steps 0.013, so the channels differ; at
    // 48 kHz channel 0 is about 76 Hz.
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < data->buffer.getNumSamples(); ++k)
            data->buffer.setSample (c, k, 0.3f * std::sin ((float) k * (0.01f + 0.003f * (float) c)));
    return data;
}
} // namespace

BENCH ("sources: band-limiting and textures")
{
    std::vector<float> cycle (2048);
    for (size_t i = 0; i < cycle.size(); ++i)
        cycle[i] = halvane::renderWaveCycle (halvane::waveRecipes()[1], (float) i / 2048.0f, 1.0e-6f);
    // The cycle is rendered once, outside the job, so only building the mipmaps is timed.
    bench::report ("buildMipmaps, one 2048-point cycle", bestMilliseconds ([&] { halvane::buildMipmaps (cycle, 1.0f, 0.16f); }), "ms");
    // A single round, passing rounds = 1.
    bench::report ("measureTextureGains, all seven", bestMilliseconds ([] { halvane::measureTextureGains(); }, 1), "ms");

    // Ten seconds at 48 kHz: 480,000 frames, or 15,000 calls of 32 frames.
    constexpr int frames = 48000 * 10;
    float left[32], right[32];
    for (int kind = 0; kind < halvane::textureCount; ++kind)
    {
        halvane::TextureGenerator generator;
        generator.init (1, 48000.0f);
        const auto ms = bestMilliseconds ([&]
        {
            for (int n = 0; n < frames; n += 32)
                generator.render (kind, 1.0f, left, right, 32);
        });
        // Milliseconds for 480,000 frames become nanoseconds per frame: 4.8 ms gives 10 ns.
        bench::report ("TextureGenerator::render, " + halvane::textureNames()[(size_t) kind].toStdString()
                           + ", ns per stereo frame",
                       ms * 1.0e6 / frames, "ns");
    }
}

BENCH ("sources: decoding and analysis")
{
    for (const auto rate : { 48000.0, 96000.0 })
    {
        const auto label = std::to_string ((int) rate / 1000) + " kHz";
        // The timed job builds its own minute and analyses it; the second measurement times the
        // build alone and is subtracted. The two are least values of separate runs.
        bench::report ("analyseSource, 60 s stereo at " + label,
                       bestMilliseconds ([&] {
                           juce::String error;
                           halvane::analyseSource (minuteOfStereo (rate), "Pad C3", {}, false, error, -1);
                       }) - bestMilliseconds ([&] { minuteOfStereo (rate); }),
                       "ms");
    }

    juce::WavAudioFormat wav;
    juce::FlacAudioFormat flac;
    const auto minute = minuteOfStereo (48000.0);
    for (auto* format : { (juce::AudioFormat*) &wav, (juce::AudioFormat*) &flac })
    {
        const auto file = juce::File::createTempFile (format->getFileExtensions()[0]);
        {
            std::unique_ptr<juce::AudioFormatWriter> writer (
                format->createWriterFor (new juce::FileOutputStream (file), 48000.0, 2, 24, {}, 0));
            writer->writeFromAudioSampleBuffer (minute->buffer, 0, minute->buffer.getNumSamples());
        }
        // substring (1) drops the leading dot of the extension, so ".flac" becomes "FLAC".
        bench::report ("decodeAudioFile, 60 s stereo 24-bit " + format->getFileExtensions()[0].substring (1).toUpperCase().toStdString()
                           + " at 48 kHz",
                       bestMilliseconds ([&] {
                           juce::String error;
                           halvane::decodeAudioFile (file.getFullPathName(), error);
                       }),
                       "ms");
        // Deleted only after every decoding round has read it.
        file.deleteFile();
    }
}
