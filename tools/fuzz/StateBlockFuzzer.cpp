// libFuzzer target: a state block from a project file is outside input. Restoring any bytes into
// the instrument must never crash, hang or allocate without bound; it leaves a sound the engine
// can play, with a history of exactly that sound, and saving that sound and restoring it again
// gives the same sound back. Built by tools/fuzz/CMakeLists.txt, run by tools/fuzz/run.

#include "framework/SoundSnapshot.h"
#include "tools/fuzz/FuzzCheck.h"
#include "tools/fuzz/FuzzInstrument.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::FuzzInstrument::get().writeSeedsIfAsked ([] (halvane::HalvaneProcessor& processor, const juce::File& stem)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        stem.withFileExtension ("bin").replaceWithData (block.getData(), block.getSize());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& instrument = fuzz::FuzzInstrument::get();
    auto& processor = instrument.processor();
    instrument.startOver();

    processor.setStateInformation (data, (int) size);
    instrument.settle();
    instrument.requirePlayableSound();

    const auto restored = processor.captureSnapshot();
    fuzz::require (processor.history.size() == 1 && ambient::snapshotsEqual (processor.history.front(), restored),
                   "the history is not the restored sound alone");

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    instrument.settle();
    fuzz::require (ambient::snapshotsEqual (restored, processor.captureSnapshot()),
                   "the saved state does not bring back the same sound");
    return 0;
}
