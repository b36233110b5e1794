/*
 * Times three slow paths of the processor: rendering the frozen bank, loading a file into a source
 * slot, and destroying a processor while files are being decoded. The last two first write a
 * minute of 24-bit stereo sine to a temporary file, then pump the message loop until the shared
 * loader pool's job count or the source's loading flag says the work is done, since those calls
 * return before it is.
 */
#include "tools/bench/Bench.h"

#include "engine/sources/FrozenSources.h"
#include "engine/processor/HalvaneProcessor.h"
#include "framework/LoaderPool.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>

namespace
{
void writeMinuteOfStereo (const juce::File& file)
{
    constexpr double rate = 48000.0;
    // 60 s at 48 kHz is 2,880,000 samples per channel.
    juce::AudioBuffer<float> buffer (2, 60 * (int) rate);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * i / rate));

    juce::WavAudioFormat wav;
    // The writer takes ownership of the stream; the file is finished when the writer is destroyed
    // at the end of the function.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

void pumpUntil (const std::function<bool()>& done)
{
    // Runs the message loop in 1 ms slices, so messages posted while loading can be delivered
    // between checks.
    while (! done())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

BENCH ("frozen")
{
    // cpuSeconds counts every thread, so render work off this thread is included.
    const auto start = bench::cpuSeconds();
    for (const auto& recipe : halvane::frozenRecipes())
        halvane::renderFrozen (recipe);
    bench::report ("frozen bank, six renders", bench::cpuSeconds() - start, "s CPU");
}

BENCH ("file install")
{
    // A 60 s stereo WAV at 48 kHz, from the request on the message thread to its install.
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("minute", ".wav");
    writeMinuteOfStereo (file);

    halvane::HalvaneProcessor processor;
    // The timed install must not overlap that render.
    pumpUntil ([] { return ambient::loaderPool().getNumJobs() == 0; }); // the bank render queued at construction

    // Wall time rather than CPU, because the install spans more than one thread.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    processor.setSource (0, halvane::SourceRef::fromFile (file));
    pumpUntil ([&] { return ! processor.getSourceStatus (0).isLoading; });
    bench::report ("60 s stereo file, request to install", juce::Time::getMillisecondCounterHiRes() - started, "ms");
    file.deleteFile();
}

BENCH ("instance release")
{
    // What a host's plug-in scan does to an instance whose library starts with a long file:
    // releases it while the file decodes. The wall time of the release, the host's wait.
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("minute", ".wav");
    writeMinuteOfStereo (file);
    halvane::frozenBank();

    double slowest = 0.0, total = 0.0;
    constexpr int rounds = 10;
    for (int round = 0; round < rounds; ++round)
    {
        auto processor = std::make_unique<halvane::HalvaneProcessor>();
        processor->setSource (0, halvane::SourceRef::fromFile (file));
        processor->setSource (1, halvane::SourceRef::fromFile (file));
        // Waits until the pool holds at most two jobs before timing the release.
        pumpUntil ([] { return ambient::loaderPool().getNumJobs() <= 2; }); // the first decode runs
        const auto started = juce::Time::getMillisecondCounterHiRes();
        // Destroying the processor here is the timed release.
        processor.reset();
        const auto ms = juce::Time::getMillisecondCounterHiRes() - started;
        slowest = std::max (slowest, ms);
        total += ms;
    }
    // The mean over the ten rounds.
    bench::report ("release while a 60 s stereo file decodes, mean", total / rounds, "ms");
    bench::report ("release while a 60 s stereo file decodes, slowest", slowest, "ms");
    file.deleteFile();
}
} // namespace
