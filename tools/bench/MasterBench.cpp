#include "tools/bench/Bench.h"

#include "engine/master/MasterStage.h"
#include "engine/master/Reverb.h"
#include "engine/dsp/Xorshift.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
/** CPU milliseconds the master stage takes per second of stereo noise, in host-sized blocks:
    the best of several rounds, since other work on the machine only ever adds time. */
double millisecondsPerSecond (const halvane::MasterSettings& settings, double sampleRate, int blockSize)
{
    halvane::MasterStage stage;
    stage.prepare (sampleRate, settings);

    // A second of noise, fed round and round so the stage never settles into silence.
    const auto length = (int) sampleRate / blockSize * blockSize;
    juce::AudioBuffer<float> noise (2, length);
    uint32_t seed = 2463534242u;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < length; ++i)
            noise.setSample (channel, i, 0.3f * halvane::signedDraw (seed));

    juce::AudioBuffer<float> buffer (2, blockSize);
    const auto seconds = (double) length / sampleRate;
    auto best = 1.0e9;

    for (int round = 0; round < 5; ++round)
    {
        const auto start = bench::cpuSeconds();

        for (int offset = 0; offset < length; offset += blockSize)
        {
            for (int channel = 0; channel < 2; ++channel)
                buffer.copyFrom (channel, 0, noise, channel, offset, blockSize);
            stage.process (buffer, blockSize, settings);
        }

        best = std::min (best, bench::cpuSeconds() - start);
    }

    return 1000.0 * best / seconds;
}

/** CPU milliseconds per second of audio for the reverb alone at its largest, one sample per
    call as the frozen renders run it. */
double reverbMillisecondsPerSecond (double sampleRate)
{
    halvane::Reverb reverb;
    reverb.prepare (sampleRate);
    reverb.setParameters (2.7f, 30.0f, 6500.0f, 0.5f, 0.8f, 70.0f, 35.0f);

    const juce::ScopedNoDenormals noDenormals;
    const auto length = (int) sampleRate;
    uint32_t seed = 2463534242u;
    auto best = 1.0e9, sum = 0.0;

    for (int round = 0; round < 5; ++round)
    {
        const auto start = bench::cpuSeconds();

        for (int i = 0; i < length; ++i)
        {
            float left, right;
            reverb.process (0.3f * halvane::signedDraw (seed), 0.3f * halvane::signedDraw (seed), left, right);
            sum += left;
        }

        best = std::min (best, bench::cpuSeconds() - start);
    }

    // The sum keeps the work from being optimised away.
    return std::isfinite (sum) ? 1000.0 * best * sampleRate / length : -1.0;
}

halvane::MasterSettings maximumShimmerAndSize()
{
    halvane::MasterSettings s;
    s.shimmer = s.reverbSize = 100.0f;
    s.reverbDecay = 30.0f;
    return s;
}

halvane::MasterSettings everyStageOn()
{
    auto s = maximumShimmerAndSize();
    s.saturation = 100.0f;
    s.crush = 50.0f;
    s.tone = 50.0f;
    s.highPass = 200.0f;
    s.lowPass = 2000.0f;
    return s;
}
} // namespace

BENCH ("master stage")
{
    struct Case
    {
        const char* name;
        halvane::MasterSettings settings;
    };

    for (const auto& c : { Case { "defaults", {} }, Case { "maximum shimmer and size", maximumShimmerAndSize() },
                           Case { "every stage on", everyStageOn() } })
        for (const auto sampleRate : { 48000.0, 96000.0 })
            bench::report (std::string (c.name) + " at " + std::to_string ((int) sampleRate / 1000) + " kHz, blocks of 256",
                           millisecondsPerSecond (c.settings, sampleRate, 256), "ms CPU per s of audio");

    bench::report ("reverb alone at 48 kHz, sample by sample", reverbMillisecondsPerSecond (48000.0), "ms CPU per s of audio");
}
