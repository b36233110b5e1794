#pragma once

#include "tests/e2e/ConformanceProbe.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

// One hosted instance as a DAW's track holds it, with everything a conformance case checks on
// what comes back from each block.
namespace conformance
{
/** The loudest sample a case may get back. The master volume tops out at +6 dB, a gain of 2.
    Ahead of it every layer's gain is at most 0 dB, the saturation's curve is normalised, and a
    full chord stays below unity, so a healthy instrument stays below 2 even with random settings
    (the suite prints the highest peak it measures: about 0.6). Twice that again leaves room for
    resonant peaks and a reverb building up, and still catches a runaway filter, a feedback loop
    or a lost normalisation, each of which goes far past it. */
constexpr float peakBound = 4.0f;

/** What one case observed on the audio thread, summed over every block it sent. */
struct AudioRecord
{
    std::size_t blocks = 0;
    std::size_t samples = 0;
    std::size_t nonFinite = 0;
    float peak = 0.0f;
    std::size_t parameterChanges = 0; // handed to the host for the blocks
    CallTally process;
};

class Session
{
public:
    /** Loads the bundle and prepares it for the rate and largest block; check isLoaded(). */
    explicit Session (double sampleRate = 48000.0, int maximumBlockSize = 512, bool offline = false);
    ~Session();

    bool isLoaded() const noexcept { return plugin != nullptr && probe != nullptr && probe->isAttached(); }
    juce::AudioPluginInstance& instance() noexcept { return *plugin; }

    /** Prepares again, as a host does when the rate, the block size or the render mode changes. */
    void prepare (double sampleRate, int maximumBlockSize, bool offline = false);

    /** Sends one block of numSamples (at most the prepared size, possibly 0) with these events. */
    void process (int numSamples, const juce::MidiBuffer& midi = {}, bool bypassed = false);
    /** Sends the sequence in blocks of blockSize, events placed at their sample positions. */
    void play (const juce::MidiBuffer& sequence, int totalSamples, int blockSize);

    /** Sets a hosted parameter as the host's automation does; it reaches the plug-in with the
        next block. */
    void automate (juce::AudioProcessorParameter& parameter, float normalisedValue);

    /** Sends the calling thread's first blocks with a parameter change and forgets what they did.
        The first time a thread reaches the bundle's thread-local storage (JUCE's wrapper keeps a
        flag there while it hands a parameter change on), the dynamic loader allocates that
        thread's copy of it: once per thread and module, the loader's doing, not the plug-in's. */
    void warmUpThread();

    /** The hosted parameter whose name is that of the instrument's parameter of this id. */
    juce::AudioProcessorParameter* parameter (const juce::String& id) const;

    /** The last block's first two channels. */
    const juce::AudioBuffer<float>& lastBlock() const noexcept { return block; }

    /** What the audio thread did since the last takeRecord. */
    AudioRecord takeRecord() noexcept;

    /** Fails the calling test, naming the case, unless the record is clean: every sample finite,
        the peak within the bound, no exception, no allocation, and no lock beyond those of JUCE's
        plug-in wrapper. */
    static void expectClean (const AudioRecord& record, const std::string& what,
                             std::size_t wrapperAllocations = 0);

    /** Allocations JUCE 7.0.5's VST 3 wrapper makes before the instrument sees a block: each
        sysex event is framed in a temporary heap block (MidiMessage::createSysExMessage), and the
        wrapper's MIDI buffer, reserved at 2,048 bytes, grows the first time a block carries more
        events than that holds (about 220). The growth stays, so a second such block allocates
        nothing. */
    static constexpr std::size_t wrapperAllocationsPerSysex = 1;
    static constexpr std::size_t wrapperAllocationsForMidiBufferGrowth = 8;

    /** Locks JUCE's VST 3 wrapper takes in a process call: the processor's callback lock around
        the block, and for each parameter the host changes, the parameter's listener lock while it
        tells the parameter's listeners. The instrument's own code takes none. */
    static constexpr std::size_t wrapperLocksPerBlock = 1;
    static constexpr std::size_t wrapperLocksPerParameterChange = 1;

private:
    void check (int numSamples) noexcept;

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<PluginCallProbe> probe;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer blockMidi;
    AudioRecord record;
};

/** Notes one case of an area as run, passed when the calling test gained no failure while it ran;
    the suite prints the tally per area when the program ends. */
class CaseScope
{
public:
    CaseScope (const char* area, std::string name);
    ~CaseScope();

    CaseScope (const CaseScope&) = delete;
    CaseScope& operator= (const CaseScope&) = delete;

private:
    const char* area;
    std::string name;
    int failuresAtStart;
};

/** Feeds a peak into the suite's summary (the highest over every case is printed). */
void notePeak (float peak);
} // namespace conformance
