/*
 * Drives a plug-in from a thread of its own at the pace of the sample clock, looping a MIDI
 * sequence: start prepares the plug-in on the calling thread and launches run, run renders block
 * after block and sleeps until each one is due, and note folds each block into atomic counters
 * that stats reads from any thread. stop clears the flag, joins the thread and only then releases
 * the plug-in, so that processBlock has finished before releaseResources.
 */
#include "tools/testhost/RealTimePlayer.h"

#include <chrono>
#include <cmath>

namespace testhost
{
namespace
{
int lengthOf (const juce::MidiBuffer& sequence, int blockSize)
{
    // The length reaches one block past the last event, so an event on the last sample still falls
    // inside the loop: a last event at 1000 with blocks of 256 gives 1256.
    return sequence.isEmpty() ? blockSize : sequence.getLastEventTime() + blockSize;
}

// Falling this many blocks behind the sample clock counts as a dropout.
constexpr int dropoutBlocks = 8;
} // namespace

RealTimePlayer::RealTimePlayer (juce::AudioPluginInstance& pluginToPlay, juce::MidiBuffer sequenceToPlay,
                                int loopSamples, const RenderSettings& renderSettings)
    : plugin (pluginToPlay),
      sequence (std::move (sequenceToPlay)),
      settings (renderSettings),
      loopLength (juce::jmax (loopSamples, lengthOf (sequence, renderSettings.blockSize)))
{
}

RealTimePlayer::~RealTimePlayer()
{
    stop();
}

void RealTimePlayer::start()
{
    // The exchange makes a second start do nothing, and likewise a stop when nothing plays.
    if (playing.exchange (true))
        return;
    plugin.setNonRealtime (false);
    plugin.setRateAndBufferSizeDetails (settings.sampleRate, settings.blockSize);
    plugin.prepareToPlay (settings.sampleRate, settings.blockSize);
    thread = std::thread ([this] { run(); });
}

void RealTimePlayer::stop()
{
    if (! playing.exchange (false))
        return;
    thread.join();
    plugin.releaseResources();
}

RealTimePlayer::Stats RealTimePlayer::stats() const noexcept
{
    return { blocks.load(), dropouts.load(), nonFinite.load(), peak.load() };
}

void RealTimePlayer::run()
{
    juce::Thread::setCurrentThreadName (threadName);
    using Clock = std::chrono::steady_clock;
    // One block's duration on the steady clock: 256 samples at 48000 Hz is about 5.33 ms.
    const auto period = std::chrono::duration_cast<Clock::duration> (
        std::chrono::duration<double> (settings.blockSize / settings.sampleRate));

    juce::AudioBuffer<float> block (juce::jmax (2, plugin.getTotalNumOutputChannels()), settings.blockSize);
    juce::MidiBuffer blockMidi;
    // Reserving 4096 bytes of events up front means adding a block's events usually needs no
    // allocation on the audio thread.
    blockMidi.ensureSize (4096);
    auto due = Clock::now();

    for (int position = 0; playing.load (std::memory_order_relaxed);)
    {
        // The loop's end cuts the block short so that the phrase starts again on time.
        const auto length = juce::jmin (settings.blockSize, loopLength - position);
        block.setSize (block.getNumChannels(), length, false, false, true);
        block.clear();
        blockMidi.clear();
        blockMidi.addEvents (sequence, position, length, -position);
        plugin.processBlock (block, blockMidi);
        note (block);
        // The position wraps to the loop's start: with a loop of 1000 and blocks of 256, the
        // fourth block is 232 samples and the position returns to 0.
        position = (position + length) % loopLength;

        // The due time advances by the block's share of a period, so a shortened block is due
        // sooner.
        due += period * length / settings.blockSize;
        const auto now = Clock::now();
        // More than eight periods late counts one dropout and restarts the clock from now, so the
        // thread does not then race to catch up; smaller lateness is made up because sleeping
        // until a past time returns at once.
        if (now - due > period * dropoutBlocks)
        {
            dropouts.fetch_add (1, std::memory_order_relaxed);
            due = now;
        }
        std::this_thread::sleep_until (due);
    }
}

void RealTimePlayer::note (const juce::AudioBuffer<float>& block) noexcept
{
    std::int64_t bad = 0;
    // The peak carries over from earlier blocks, so it is the largest finite magnitude since
    // start; non-finite samples are counted but kept out of it.
    float loudest = peak.load (std::memory_order_relaxed);
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            const auto sample = block.getSample (channel, i);
            if (! std::isfinite (sample))
                ++bad;
            else
                loudest = juce::jmax (loudest, std::abs (sample));
        }
    nonFinite.fetch_add (bad, std::memory_order_relaxed);
    // Only the audio thread calls note, so a load followed by a store loses no update to the peak.
    peak.store (loudest, std::memory_order_relaxed);
    blocks.fetch_add (1, std::memory_order_relaxed);
}
} // namespace testhost
