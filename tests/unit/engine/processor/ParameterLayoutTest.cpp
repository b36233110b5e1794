/*
 * Checks the processor's parameter list against a fixed table, row by row in the processor's
 * parameter order. Each test builds a fresh processor from the fixture. The tests compare each
 * parameter's id, name, kind, range, default, default text and mid-point. They also check that
 * typed texts read back as the stated values, that both sync choice lists hold 18 entries, and
 * that the processor's own pointer set resolves 52 cells.
 */
#include "engine/processor/HalvaneProcessor.h"

#include <gtest/gtest.h>

namespace
{
// A table category compared with kindOf(). decibel and number are both plain float parameters,
// told apart only by name.
enum class Kind { decibel, number, integer, choice, toggle };

struct Row
{
    const char* id;
    const char* name;
    Kind kind;
    // Plain values, not normalised. min and max are compared with the range's start and end, and
    // def with the normalised default converted back.
    float min, max, def;
    const char* shownDefault; // the host's text for the default
    float centre;             // the value at the middle of the control; NAN where linear
};

// Marks rows whose centre is not checked. NaN never compares equal, so the test tests for it with
// std::isnan rather than ==.
constexpr float lin = NAN;

// Exactly 52 rows, in the order the processor lists its parameters. Moving a row, or a parameter,
// fails the test at that position.
const Row rows[] = {
    { "t1_vol", "Tonal 1 Volume", Kind::decibel, -60, 0, -2, "-2.00 dB", lin },
    { "t1_pan", "Tonal 1 Pan", Kind::number, -100, 100, -15, "-15.0 %", 0 },
    { "t1_oct", "Tonal 1 Octave", Kind::integer, -2, 2, 0, "0 oct", 0 },
    { "t1_fine", "Tonal 1 Fine", Kind::number, -100, 100, 0, "0.00 ct", 0 },
    { "t1_rnd", "Tonal 1 Random Start", Kind::toggle, 0, 1, 1, "On", lin },
    { "t2_vol", "Tonal 2 Volume", Kind::decibel, -60, 0, -6, "-6.00 dB", lin },
    { "t2_pan", "Tonal 2 Pan", Kind::number, -100, 100, 15, "15.0 %", 0 },
    { "t2_oct", "Tonal 2 Octave", Kind::integer, -2, 2, 0, "0 oct", 0 },
    { "t2_fine", "Tonal 2 Fine", Kind::number, -100, 100, 0, "0.00 ct", 0 },
    { "t2_rnd", "Tonal 2 Random Start", Kind::toggle, 0, 1, 1, "On", lin },
    { "tx_vol", "Texture Volume", Kind::decibel, -60, 0, -14, "-14.0 dB", lin },
    { "tx_pan", "Texture Pan", Kind::number, -100, 100, 0, "0.00 %", 0 },
    { "drift_depth", "Drift Depth", Kind::number, 0, 100, 35, "35.0 %", 50 },
    { "drift_rate", "Drift Rate", Kind::number, 0.01f, 10, 0.2f, "0.20 Hz", 0.5f },
    { "pitch_drift", "Pitch Drift", Kind::number, 0, 100, 8, "8.00 ct", 25 },
    { "flutter", "Flutter", Kind::number, 0, 100, 10, "10.0 %", 50 },
    { "ftype", "Filter Type", Kind::choice, 0, 2, 0, "LP", lin },
    { "cutoff", "Cutoff", Kind::number, 20, 20000, 7000, "7.00 kHz", 1000 },
    { "reso", "Resonance", Kind::number, 0.5f, 10, 0.8f, "0.80", 2 },
    { "fdrift_depth", "Filter Drift", Kind::number, 0, 100, 20, "20.0 %", 50 },
    { "fdrift_rate", "Filter Drift Rate", Kind::number, 0.01f, 10, 0.1f, "0.10 Hz", 0.5f },
    { "attack", "Attack", Kind::number, 0.001f, 20, 1.2f, "1.20 s", 1 },
    { "decay", "Decay", Kind::number, 0.001f, 20, 2, "2.00 s", 1 },
    { "sustain", "Sustain", Kind::number, 0, 100, 80, "80.0 %", 50 },
    { "release", "Release", Kind::number, 0.01f, 30, 4, "4.00 s", 3 },
    { "crush", "Crush", Kind::number, 0, 100, 0, "0.00 %", 50 },
    { "tone", "Tone", Kind::number, -100, 100, 0, "0.00 %", 0 },
    { "rev_size", "Reverb Size", Kind::number, 0, 100, 60, "60.0 %", 50 },
    { "rev_mix", "Reverb Mix", Kind::number, 0, 100, 35, "35.0 %", 50 },
    { "voices", "Voices", Kind::integer, 1, 16, 16, "16", lin },
    { "volume", "Volume", Kind::decibel, -60, 6, -3, "-3.00 dB", lin },
    { "vel_sens", "Velocity", Kind::number, 0, 100, 50, "50.0 %", 50 },
    { "key_track", "Key Track", Kind::number, 0, 100, 30, "30.0 %", 50 },
    { "rev_damp", "Reverb Damping", Kind::number, 1000, 16000, 6500, "6.50 kHz", 5000 },
    { "sat", "Saturation", Kind::number, 0, 100, 0, "0.00 %", 50 },
    { "shimmer", "Shimmer", Kind::number, 0, 100, 0, "0.00 %", 50 },
    { "t1_start", "Tonal 1 Region Start", Kind::number, 0, 100, 0, "0.00 %", 50 },
    { "t1_len", "Tonal 1 Region Length", Kind::number, 1, 100, 100, "100 %", 50.5f },
    { "t2_start", "Tonal 2 Region Start", Kind::number, 0, 100, 0, "0.00 %", 50 },
    { "t2_len", "Tonal 2 Region Length", Kind::number, 1, 100, 100, "100 %", 50.5f },
    { "tx_start", "Texture Region Start", Kind::number, 0, 100, 0, "0.00 %", 50 },
    { "tx_len", "Texture Region Length", Kind::number, 1, 100, 100, "100 %", 50.5f },
    { "glide", "Glide", Kind::number, 0, 5, 0, "0.00 s", 0.5f },
    { "t1_uni", "Tonal 1 Unison", Kind::integer, 1, 4, 1, "1", lin },
    { "t2_uni", "Tonal 2 Unison", Kind::integer, 1, 4, 1, "1", lin },
    { "uni_detune", "Unison Detune", Kind::number, 0, 50, 12, "12.0 ct", 25 },
    { "uni_width", "Unison Width", Kind::number, 0, 100, 60, "60.0 %", 50 },
    { "drift_sync", "Drift Sync", Kind::choice, 0, 17, 0, "Free", lin },
    { "fdrift_sync", "Filter Drift Sync", Kind::choice, 0, 17, 0, "Free", lin },
    { "hp", "High-pass", Kind::number, 20, 20000, 20, "20.0 Hz", 1000 },
    { "lp", "Low-pass", Kind::number, 20, 20000, 20000, "20.00 kHz", 1000 },
    { "rev_decay", "Reverb Decay", Kind::number, 0, 30, 0, "Auto", 7.5f },
};

// Tries the bool, choice and int casts in turn and returns the first that matches. Any other
// parameter counts as decibel when its name, up to 64 characters, ends in "Volume", and as number
// otherwise. So "Tonal 1 Volume" and "Volume" are decibel, while "Velocity" is number.
Kind kindOf (juce::AudioProcessorParameter& parameter)
{
    if (dynamic_cast<juce::AudioParameterBool*> (&parameter) != nullptr) return Kind::toggle;
    if (dynamic_cast<juce::AudioParameterChoice*> (&parameter) != nullptr) return Kind::choice;
    if (dynamic_cast<juce::AudioParameterInt*> (&parameter) != nullptr) return Kind::integer;
    return juce::String (parameter.getName (64)).endsWith ("Volume") ? Kind::decibel : Kind::number;
}

class Layout : public ::testing::Test
{
protected:
    halvane::HalvaneProcessor processor;
};

TEST_F (Layout, FiftyTwoParametersAsTheTableGivesThem)
{
    const auto& parameters = processor.getParameters();
    // Asserted before the loop, so that rows[i] is never read past the table's end when the
    // processor has more parameters than rows.
    ASSERT_EQ (parameters.size(), (int) std::size (rows));

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& row = rows[i];
        // Every parameter must be a RangedAudioParameter, since its range and conversions are read
        // below. A null here stops the test for that row.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr) << row.id;
        EXPECT_EQ (parameter->getParameterID(), row.id) << "position " << i;
        EXPECT_EQ (parameter->getName (64), row.name) << row.id;
        EXPECT_EQ (parameter->getVersionHint(), 1) << row.id;
        EXPECT_EQ ((int) kindOf (*parameter), (int) row.kind) << row.id;

        const auto& range = parameter->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.min) << row.id;
        EXPECT_FLOAT_EQ (range.end, row.max) << row.id;
        // The tolerance scales with the default's size. For cutoff's 7000 it is 1e-6 × 7001, about
        // 0.007, and for a default of 0 it is 1e-6.
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getDefaultValue()), row.def, 1e-6f * (1.0f + std::abs (row.def))) << row.id;
        EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 64), row.shownDefault) << row.id;
        if (! std::isnan (row.centre))
        {
            // The centre is the plain value that must sit at 0.5 normalised, within 0.002. For a
            // linear range this is the midpoint: t1_len's (1 + 100) / 2 = 50.5. cutoff's 1000 on
            // 20..20000 can only land there through a skewed range.
            EXPECT_NEAR (parameter->convertTo0to1 (row.centre), 0.5f, 2e-3f) << row.id;
        }
        if (row.kind == Kind::decibel)
        {
            // Decibel rows have no centre in the table. Their curve is pinned by the skew factor
            // instead.
            EXPECT_FLOAT_EQ (range.skew, 1.6f) << row.id;
        }
    }
}

TEST_F (Layout, TextsReadBackAsTheirValues)
{
    // typed is what a user enters. value is the plain number it must parse to, within 0.001, and
    // shown is the text the host then displays for it.
    struct Case { const char* id; const char* typed; float value; const char* shown; };
    // The cases show that a parse and its display may differ. "-59.96" reads back as -59.96 yet
    // shows "-inf dB", "0.4" for rev_decay shows "Auto", "+3" for voices shows "3", and text with
    // no number gives sustain's 0.
    const Case cases[] = {
        { "t1_vol", "-60", -60.0f, "-inf dB" },      { "t1_vol", "-59.96", -59.96f, "-inf dB" },
        { "t1_vol", "-INF", -60.0f, "-inf dB" },     { "t1_vol", "-12 dB", -12.0f, "-12.0 dB" },
        { "t1_oct", "+1 oct", 1.0f, "+1 oct" },      { "t1_oct", "-1 oct", -1.0f, "-1 oct" },
        { "t1_oct", "0 oct", 0.0f, "0 oct" },        { "t2_oct", "+2", 2.0f, "+2 oct" },
        { "voices", "16", 16.0f, "16" },             { "voices", "+3", 3.0f, "3" },
        { "rev_decay", "0.4", 0.4f, "Auto" },        { "rev_decay", "auto", 0.0f, "Auto" },
        { "rev_decay", "AUTO", 0.0f, "Auto" },       { "rev_decay", "12 s", 12.0f, "12.0 s" },
        { "cutoff", "1.50 kHz", 1500.0f, "1.50 kHz" }, { "cutoff", "440", 440.0f, "440 Hz" },
        { "attack", "3.5 s", 3.5f, "3.50 s" },       { "sustain", "nonsense", 0.0f, "0.00 %" },
    };

    for (const auto& c : cases)
    {
        auto* parameter = processor.getParameter (c.id);
        ASSERT_NE (parameter, nullptr) << c.id;
        // The text is turned into a normalised value, and both checks below start from that one
        // value.
        const auto normalised = parameter->getValueForText (c.typed);
        EXPECT_NEAR (parameter->convertFrom0to1 (normalised), c.value, 1e-3f) << c.id << " \"" << c.typed << "\"";
        EXPECT_EQ (parameter->getText (normalised, 64), c.shown) << c.id << " \"" << c.typed << "\"";
    }
}

TEST_F (Layout, SyncChoicesAreFreeThenTheDivisions)
{
    for (const auto* id : { "drift_sync", "fdrift_sync" })
    {
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.getParameter (id));
        ASSERT_NE (choice, nullptr);
        // Free comes first, followed by 17 divisions. Index 14 is "1/1" and index 15 is "2 bar",
        // so whole-bar lengths begin right after it.
        ASSERT_EQ (choice->choices.size(), 18);
        EXPECT_EQ (choice->choices[0], "Free");
        EXPECT_EQ (choice->choices[1], "1/64");
        EXPECT_EQ (choice->choices[14], "1/1");
        EXPECT_EQ (choice->choices[15], "2 bar");
        EXPECT_EQ (choice->choices[17], "8 bar");
    }
}

TEST_F (Layout, EveryEngineCellResolves)
{
    // 52 equals the table's row count. Every cell of the processor's pointer set must find its
    // parameter.
    EXPECT_EQ (processor.parameterPointers().countResolved(), 52);
}
} // namespace
