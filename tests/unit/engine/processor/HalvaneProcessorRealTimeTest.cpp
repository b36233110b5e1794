/*
 * Checks that processBlock, prepared at a range of host block sizes, allocates nothing and takes
 * no lock while notes start and stop. A second test checks that the allocation counter does see an
 * allocation and a lock, so that a zero count in the first test means something.
 */
#include "engine/processor/HalvaneProcessor.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
// The audio thread neither allocates nor locks, whatever the host's block size.
TEST (RealTime, ProcessBlockAllocatesAndLocksNothing)
{
    halvane::HalvaneProcessor processor;
    processor.setVaryRange (processor.vary.indexOf ("cutoff"), 0.3f);

    // Sizes of one sample, odd sizes and sizes above 1024 are included alongside powers of two.
    for (const int blockSize : { 1, 2, 17, 32, 64, 256, 511, 1024, 4096 })
    {
        processor.prepareToPlay (48000.0, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // Room for events is reserved before counting starts, so addEvent in the loop need not
        // grow the buffer.
        midi.ensureSize (256);
        const auto noteOn = juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100);
        const auto noteOff = juce::MidiMessage::noteOff (1, 60);

        testsupport::AllocationCounter counter;
        for (int block = 0; block < 40; ++block)
        {
            midi.clear();
            // Over 40 blocks a note starts at blocks 0, 8, …, 32 and ends on the last sample of
            // blocks 5, 13, …, 37.
            if (block % 8 == 0)
                midi.addEvent (noteOn, 0);
            if (block % 8 == 5)
                midi.addEvent (noteOff, blockSize - 1);
            processor.processBlock (buffer, midi);
        }
        EXPECT_EQ (counter.allocations(), 0u) << "block size " << blockSize;
        EXPECT_EQ (counter.locks(), 0u) << "block size " << blockSize;
    }
}

TEST (RealTime, AllocationCounterSeesAllocationsAndLocks)
{
    testsupport::AllocationCounter counter;
    // The vector object and its storage for 100 ints are separate heap blocks, hence at least two.
    auto block = std::make_unique<std::vector<int>> (100);
    juce::CriticalSection section;
    {
        const juce::ScopedLock lock (section);
    }
    EXPECT_GE (counter.allocations(), 2u);
    // Lock counting is not available everywhere, so locks are checked only where the counter
    // reports it.
    if (testsupport::AllocationCounter::countsLocks())
    {
        EXPECT_GE (counter.locks(), 1u);
    }
}
} // namespace
