#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>

// What a strict validator wants to know about the audio thread: whether the plug-in allocates or
// locks while it processes. Counting around the host's processBlock would also count JUCE's hosting
// code, so the probe counts inside the plug-in's own VST 3 calls only.
namespace conformance
{
/** What the calling thread did inside the plug-in's calls of one kind. */
struct CallTally
{
    std::size_t calls = 0;
    std::size_t allocations = 0;
    std::size_t locks = 0;
    std::size_t exceptions = 0;
};

/** Redirects the process and setupProcessing entries of one hosted instance's audio-processor
    interface through counting shims for as long as it lives; the instance must outlive it. The
    tallies are per thread, so instances rendering on their own threads count apart. */
class PluginCallProbe
{
public:
    explicit PluginCallProbe (juce::AudioPluginInstance& plugin);
    ~PluginCallProbe();

    bool isAttached() const noexcept { return object != nullptr; }

    /** The calling thread's tallies since it last took them; taking them starts them afresh. */
    static CallTally takeProcessTally() noexcept;
    static CallTally takeSetupTally() noexcept;

    PluginCallProbe (const PluginCallProbe&) = delete;
    PluginCallProbe& operator= (const PluginCallProbe&) = delete;

private:
    void* object = nullptr;
    void* originalTable = nullptr;
};
} // namespace conformance
