/*
 * Checks the factory program list. The processor must report 22 programs: Init at index 0, then
 * the factoryPrograms() entries in order. Selecting any program must set each parameter it names
 * to its last listed value, leave every other parameter at its default, and set the preset name to
 * the program name. A table of displayed texts spot-checks the values that set each program apart.
 */
#include "engine/processor/FactoryPrograms.h"
#include "engine/processor/HalvaneProcessor.h"
#include "framework/ParameterChanges.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
TEST (FactoryPrograms, TheInstrumentListsInitAndItsTwentyOnePrograms)
{
    halvane::HalvaneProcessor processor;
    // Init plus the 21 entries of factoryPrograms().
    ASSERT_EQ (processor.getNumPrograms(), 22);

    const char* names[] = { "Init",           "Amber Horizon", "Glass Lantern", "Night Tide",    "Dust Choir",
                            "Hollow Signal",  "Slow Bloom",    "Rain Window",   "Deep Field",    "Tape Memory",
                            "Still Lake",     "Hoar Glass",    "Polar Night",   "Brittle Signal", "White Breath",
                            "Aurora Veil",    "Frozen Engine", "Selvint",       "Wide Choir",    "Tempo Tide",
                            "Frozen Fragment", "Glide Lead" };
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ (processor.getProgramName (i), names[i]) << i;
}

// Every program lands its own last value for each id it names, and the default everywhere else;
// no value lies outside its parameter's range, where it would silently be clamped.
TEST (FactoryPrograms, EveryOverrideLandsOnItsParameter)
{
    halvane::HalvaneProcessor processor;
    const auto programs = halvane::factoryPrograms();

    // The bound is inclusive because index 0 is Init and program i reads programs[i - 1].
    for (int index = 0; index <= (int) programs.size(); ++index)
    {
        processor.setCurrentProgram (index);
        // Later entries for the same id overwrite earlier ones in the map, so the expectation is
        // each id's last value; Init leaves the map empty and expects defaults throughout.
        std::map<juce::String, float> expected;
        if (index > 0)
            for (const auto& entry : programs[(size_t) index - 1].values)
                expected[entry.id] = entry.value;

        for (const auto& [id, value] : expected)
            ASSERT_NE (processor.getParameter (id.toRawUTF8()), nullptr) << index << " names " << id;

        // Values are compared in real units through convertFrom0to1, so a value clamped into range
        // shows up as a mismatch.
        for (auto* parameter : ambient::rangedParameters (processor))
        {
            const auto found = expected.find (parameter->getParameterID());
            const auto want = found != expected.end() ? found->second
                                                      : parameter->convertFrom0to1 (parameter->getDefaultValue());
            const auto have = parameter->convertFrom0to1 (parameter->getValue());
            // The tolerance is 1e-4 in absolute terms up to magnitude 1 and relative above it, so
            // a target of 9000 allows 0.9.
            EXPECT_NEAR (have, want, 1e-4f * juce::jmax (1.0f, std::abs (want)))
                << processor.getProgramName (index) << ": " << parameter->getParameterID();
        }
        EXPECT_EQ (processor.getPresetName(), processor.getProgramName (index));
    }
}

// The values that set each program apart, as the parameters show them.
TEST (FactoryPrograms, EachProgramSoundsAsDesigned)
{
    struct Override
    {
        int program;
        const char* id;
        const char* text;
    };
    // Matching getCurrentValueAsText checks the stored value and its display formatting together,
    // including "-inf dB" for a volume at the bottom of its range.
    const Override overrides[] = {
        { 1, "drift_rate", "0.12 Hz" },      { 1, "tone", "-15.0 %" },
        { 2, "ftype", "BP" },                { 2, "tx_vol", "-22.0 dB" },
        { 3, "t1_oct", "-1 oct" },           { 3, "release", "10.0 s" },
        { 4, "crush", "28.0 %" },            { 4, "rev_mix", "38.0 %" },
        { 5, "t2_oct", "-1 oct" },           { 5, "sustain", "60.0 %" },
        { 6, "attack", "9.00 s" },           { 6, "rev_size", "95.0 %" },
        { 7, "ftype", "HP" },                { 7, "cutoff", "260 Hz" },
        { 8, "t2_oct", "-2 oct" },           { 8, "reso", "2.80" },
        { 9, "flutter", "70.0 %" },          { 9, "tone", "-25.0 %" },
        { 10, "t1_vol", "-3.00 dB" },        { 10, "t2_vol", "-8.00 dB" },
        { 10, "tx_vol", "-inf dB" },         { 10, "cutoff", "9.00 kHz" },
        { 11, "shimmer", "25.0 %" },         { 11, "reso", "0.70" },
        { 12, "volume", "-8.00 dB" },        { 12, "rev_size", "100 %" },
        { 13, "sat", "30.0 %" },             { 13, "crush", "55.0 %" },
        { 14, "t1_vol", "-1.00 dB" },        { 14, "t2_vol", "-10.0 dB" },
        { 14, "pitch_drift", "8.00 ct" },    { 14, "key_track", "0.00 %" },
        { 15, "t2_fine", "7.00 ct" },        { 15, "volume", "-6.00 dB" },
        { 16, "sat", "65.0 %" },             { 16, "drift_depth", "0.00 %" },
        { 17, "t2_fine", "-9.00 ct" },       { 17, "sustain", "25.0 %" },
        { 18, "t1_uni", "3" },               { 18, "uni_width", "80.0 %" },
        { 19, "drift_sync", "1/1" },         { 19, "fdrift_sync", "2 bar" },
        { 19, "hp", "120 Hz" },              { 20, "rev_decay", "14.0 s" },
        { 20, "lp", "9.00 kHz" },            { 20, "t2_len", "20.0 %" },
        { 21, "voices", "1" },               { 21, "glide", "0.60 s" },
    };

    halvane::HalvaneProcessor processor;
    for (const auto& row : overrides)
    {
        // Each row selects its program again; rows for the same program simply load it a second
        // time.
        processor.setCurrentProgram (row.program);
        EXPECT_EQ (processor.getParameter (row.id)->getCurrentValueAsText(), row.text)
            << processor.getProgramName (row.program) << ": " << row.id;
    }
}
} // namespace
