#pragma once

#include "tools/testhost/PluginHost.h"

#include <atomic>
#include <thread>

// The audio side of a DAW that is playing: a thread of its own sends the plug-in block after
// block at the pace of the sample clock, playing a MIDI phrase over and over, while the message
// thread is free for the editor. Blocks that come due while the previous one is still being
// rendered are sent at once; when the thread falls more than a few blocks behind (a loaded
// machine) it counts a dropout and starts the clock afresh, as an audio device would underrun.
namespace testhost
{
class RealTimePlayer
{
public:
    /** Plays the sequence (sample positions at the settings' rate) in a loop of loopSamples, or of
        the sequence's length when that is longer. */
    RealTimePlayer (juce::AudioPluginInstance& plugin, juce::MidiBuffer sequence, int loopSamples,
                    const RenderSettings& settings);
    ~RealTimePlayer();

    /** Prepares the plug-in for real-time rendering on the calling thread, as a host does before it
        starts its audio device, then starts the audio thread. */
    void start();

    /** Stops the audio thread, then releases the plug-in's resources. */
    void stop();

    struct Stats
    {
        std::int64_t blocks = 0;
        std::int64_t dropouts = 0;
        std::int64_t nonFinite = 0; // samples
        float peak = 0.0f;
    };

    /** The audio thread's name, as tools that look at threads see it. */
    static constexpr const char* threadName = "testhost audio";

    /** What the audio thread has done since start; any thread may ask. */
    Stats stats() const noexcept;

    RealTimePlayer (const RealTimePlayer&) = delete;
    RealTimePlayer& operator= (const RealTimePlayer&) = delete;

private:
    void run();
    void note (const juce::AudioBuffer<float>& block) noexcept;

    juce::AudioPluginInstance& plugin;
    const juce::MidiBuffer sequence;
    const RenderSettings settings;
    const int loopLength;

    std::atomic<bool> playing { false };
    std::atomic<std::int64_t> blocks { 0 }, dropouts { 0 }, nonFinite { 0 };
    std::atomic<float> peak { 0.0f };
    std::thread thread;
};
} // namespace testhost
