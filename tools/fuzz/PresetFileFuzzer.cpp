// libFuzzer target: a preset file is outside input (shared, downloaded, half written). Loading
// any bytes through the preset path (the file checks, the text conversion, the plain-XML check,
// the snapshot applied as one undoable step) must never crash, hang or allocate without bound.
// A file that is refused changes nothing; a file that loads leaves a sound the engine can play,
// and undo brings back the sound from before it, redo the loaded one. Built by
// tools/fuzz/CMakeLists.txt, run by tools/fuzz/run.

#include "framework/SoundSnapshot.h"
#include "framework/UserPresets.h"
#include "tools/fuzz/FuzzCheck.h"
#include "tools/fuzz/FuzzInstrument.h"

#include <cstdint>

namespace
{
const juce::String presetName = "Fuzzed";
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::FuzzInstrument::get().writeSeedsIfAsked ([] (halvane::HalvaneProcessor& processor, const juce::File& stem)
    {
        ambient::writePresetFile (stem.withFileExtension ("twpreset"), processor.captureSnapshot());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& instrument = fuzz::FuzzInstrument::get();
    auto& processor = instrument.processor();
    instrument.startOver();

    const auto file = instrument.scratchFile (presetName + ".twpreset");
    fuzz::require (file.replaceWithData (data, size), "the preset file could not be written");

    const auto& before = instrument.startingSound();
    const auto nameBefore = processor.getPresetName();
    const auto loaded = processor.loadUserPreset (file);
    instrument.settle();
    instrument.requirePlayableSound();
    const auto after = processor.captureSnapshot();

    if (! loaded)
    {
        fuzz::require (ambient::snapshotsEqual (before, after) && processor.history.size() == 1
                           && processor.getPresetName() == nameBefore,
                       "a refused preset changed the sound, the history or the name");
        return 0;
    }

    fuzz::require (processor.getPresetName() == presetName, "the loaded preset's name");
    processor.undo();
    instrument.settle();
    fuzz::require (ambient::snapshotsEqual (before, processor.captureSnapshot()),
                   "undo does not bring back the sound from before the preset");
    processor.redo();
    instrument.settle();
    fuzz::require (ambient::snapshotsEqual (after, processor.captureSnapshot()),
                   "redo does not bring back the preset's sound");
    return 0;
}
