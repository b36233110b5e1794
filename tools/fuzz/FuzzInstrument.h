#pragma once

#include "engine/processor/HalvaneProcessor.h"
#include "tests/support/ScopedEnvironment.h"

#include <functional>
#include <memory>

// The instrument as the state and preset fuzzers drive it: the real processor, made once, with the
// fuzzer's thread as its message thread, a temporary home and an empty sample library. Every input
// starts from the same sound, and everything it sets off (loader jobs, posted calls, the history
// reset) has finished before its checks run, so that an input that fails, fails again alone.
namespace fuzz
{
class FuzzInstrument
{
public:
    /** Made on first use (LLVMFuzzerInitialize), with the frozen bank already rendered. */
    static FuzzInstrument& get();

    halvane::HalvaneProcessor& processor() noexcept { return *instrument; }

    /** Back to the sound the instrument started with, its history holding only that sound. */
    void startOver();

    /** Waits until the loader thread has nothing left to do, then delivers everything posted to
        the message thread, the loader's results among them. */
    void settle();

    /** A file of the temporary home that an input may be written to. */
    juce::File scratchFile (const juce::String& name) const;

    /** Whatever came in, the sound stays one the engine can play and the host can store: every
        parameter and engine cell finite and in range, the ranges and rate index in range, the
        random amount finite, the program index in the list; aborts with what broke. */
    void requirePlayableSound();

    /** Stores the processor's current sound in a file named stem, with the extension of its kind. */
    using SeedWriter = std::function<void (halvane::HalvaneProcessor&, const juce::File& stem)>;

    /** When FUZZ_WRITE_SEEDS names a folder, writes into it a few sounds that the instrument
        makes itself (its starting sound; factory programs with built-in, frozen and empty layers;
        random ranges, a rate and a file layer), so that the search starts from what the current
        instrument really stores, whatever its parameters are by then. */
    void writeSeedsIfAsked (const SeedWriter& write);

    /** The sound the instrument started with. */
    const juce::ValueTree& startingSound() const noexcept { return baselineSound; }

private:
    FuzzInstrument();

    testsupport::ScopedTemporaryHome home;
    testsupport::ScopedEnvironmentVariable library;
    std::unique_ptr<halvane::HalvaneProcessor> instrument;
    juce::MemoryBlock baselineBlock;
    juce::ValueTree baselineSound;
};
} // namespace fuzz
