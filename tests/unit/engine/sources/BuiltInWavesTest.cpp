/*
 * Unit tests for the built-in wave sources: the shared sine lookup table, the fixed list of eight
 * wave recipes, and the mipmapped band-limited tables built from them or from arbitrary cycles.
 * The helper functions take FFT magnitudes, RMS and peak of one level. `expectBandLimited` uses
 * them to check every level of a `MipSet` for DC, content above its band limit and a matching
 * guard sample.
 */
#include "engine/sources/BuiltInWaves.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using halvane::MipSet;

/** Magnitudes of harmonics 0..1024 of one 2048-point level. */
std::vector<float> harmonics (const float* level)
{
    // The buffer is twice the table size because JUCE's frequency-only transform works in place
    // over 2N floats. Order 11 gives a 2048-point FFT.
    std::vector<float> data ((size_t) MipSet::tableSize * 2, 0.0f);
    std::copy (level, level + MipSet::tableSize, data.begin());
    juce::dsp::FFT (11).performFrequencyOnlyForwardTransform (data.data());
    // Only bins 0..N/2 are distinct for a real input, so for N = 2048 that keeps 1025 magnitudes.
    data.resize (MipSet::tableSize / 2 + 1);
    return data;
}

double rms (const float* x, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / n);
}

float peak (const float* x, int n)
{
    float p = 0.0f;
    for (int i = 0; i < n; ++i)
        p = std::max (p, std::abs (x[i]));
    return p;
}

/** Every level of a set: nothing at DC or above its band limit, guard = first sample. */
void expectBandLimited (const MipSet& set, const char* what)
{
    // The table stores all levels back to back, each `levelSize` floats long.
    ASSERT_EQ (set.mipTable.size(), (size_t) MipSet::levels * MipSet::levelSize) << what;

    for (int j = 0; j < MipSet::levels; ++j)
    {
        const auto* level = set.level (j);
        const auto spectrum = harmonics (level);
        const auto strongest = *std::max_element (spectrum.begin(), spectrum.end());
        // Level j may keep harmonics up to 1024 >> j: level 0 up to 1024, level 3 up to 128, level
        // 10 only harmonic 1.
        const auto limit = 1024 >> j;
        // The threshold is relative to the strongest harmonic, with an absolute minimum so that a
        // near-silent level does not demand an impossible floor.
        const auto floor = std::max (strongest * 1.0e-4f, 1.0e-6f);

        EXPECT_LT (spectrum[0], floor) << what << " level " << j << " has DC";
        for (size_t k = (size_t) limit + 1; k < spectrum.size(); ++k)
            ASSERT_LT (spectrum[k], floor) << what << " level " << j << " harmonic " << k;
        // The sample just past the cycle must repeat sample 0.
        EXPECT_EQ (level[MipSet::tableSize], level[0]) << what << " level " << j << " guard";
    }
}

TEST (SineTable, LooksUpTheFractionOfThePhase)
{
    struct Case { float phase, expected; };
    // Only the fractional part of the phase counts: 1.25 and -0.75 both read like 0.25. Values a
    // hair below 0 or 1 must land back near sample 0.
    const Case cases[] = { { 0.25f, 1.0f }, { 1.25f, 1.0f }, { -0.75f, 1.0f },
                           { 0.0f, 0.0f },  { 0.75f, -1.0f }, { -1.0e-9f, 0.0f }, { 0.999999f, 0.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (halvane::sineAt (c.phase), c.expected, 1.0e-4f) << "phase " << c.phase;

    const auto& table = halvane::sineTable();
    // The peak at index 1024 puts a quarter cycle at 1024 entries, so one cycle is 4096. The last
    // entry matching entry 1 shows the two extra entries repeat the start.
    EXPECT_EQ (table.size(), 4098u);
    EXPECT_FLOAT_EQ (table[1024], 1.0f);
    EXPECT_NEAR (table[4097], table[1], 1.0e-6f);
}

TEST (BuiltInWaves, StepsAreCentredOnTheirMidpoint)
{
    const halvane::WaveRecipe saw { "saw", 1, 0, 0, 0, 0, 0, 0 };
    const halvane::WaveRecipe square { "square", 0, 1, 0, 0, 0, 0, 0 };
    // A saw's jump sits at phase 0 and a square's at 0.5; both must read halfway across the step
    // there.
    EXPECT_NEAR (halvane::renderWaveCycle (saw, 0.0f, 1.0e-6f), 0.0f, 1.0e-6f);
    EXPECT_NEAR (halvane::renderWaveCycle (square, 0.5f, 1.0e-6f), 0.0f, 1.0e-6f);
    EXPECT_NEAR (halvane::renderWaveCycle (square, 0.25f, 1.0e-6f), 0.8f, 1.0e-6f);
}

TEST (BuiltInWaves, RecipesAreTheEightWavesInOrder)
{
    const char* names[] = { "Pure Sine", "Warm Saw", "Glass Fold", "Hollow Pulse",
                            "Choir Stack", "FM Glass", "Drawbar", "Sub Drone" };
    const auto& recipes = halvane::waveRecipes();
    ASSERT_EQ (recipes.size(), 8u);
    for (size_t i = 0; i < recipes.size(); ++i)
        EXPECT_STREQ (recipes[i].name, names[i]);
    EXPECT_FLOAT_EQ (recipes[4].spread, 28.0f);
}

TEST (BuiltInWaves, EveryLevelOfEveryWaveIsBandLimitedAndLevelled)
{
    const auto& bank = halvane::waveBank();
    const auto& recipes = halvane::waveRecipes();
    ASSERT_EQ (bank.size(), recipes.size());

    for (size_t i = 0; i < bank.size(); ++i)
    {
        expectBandLimited (bank[i], recipes[i].name);

        // One scale sets RMS 0.11594202 unless that would push the peak past 0.95.
        const auto* level0 = bank[i].level (0);
        const auto r = rms (level0, MipSet::tableSize);
        const auto p = peak (level0, MipSet::tableSize);
        EXPECT_LE (r, 0.11594202 + 1.0e-5) << recipes[i].name;
        EXPECT_LE (p, 0.95f + 1.0e-5f) << recipes[i].name;
        // Passing needs either the RMS to reach the target or the peak to reach 0.95, whichever
        // limits the scale first.
        EXPECT_TRUE (std::abs (r - 0.11594202) < 1.0e-5 || std::abs (p - 0.95f) < 1.0e-5f) << recipes[i].name;

        // Recipes with a sub component store two cycles per table.
        EXPECT_EQ (bank[i].cycleFactor, recipes[i].sub > 0.0f ? 2.0f : 1.0f) << recipes[i].name;
    }
}

TEST (BuiltInWaves, PureSineIsTheSameAtEveryLevelAndSubWavesHoldTwoCycles)
{
    const auto& bank = halvane::waveBank();
    // A pure sine has only harmonic 1, which every level keeps, so level 10 must equal level 0.
    const auto* top = bank[0].level (10);
    const auto* full = bank[0].level (0);
    for (int k = 0; k < MipSet::levelSize; ++k)
        ASSERT_NEAR (top[k], full[k], 1.0e-5f) << k;

    // "Drawbar" keeps its shaped wave at harmonic 2 of the table; its level 10
    // holds only the sub-octave sine.
    const auto drawbar = harmonics (bank[6].level (0));
    // With two cycles stored, the shaped wave's fundamental falls in bin 2 and the sub-octave in
    // bin 1.
    EXPECT_GT (drawbar[2], drawbar[1]);
    const auto sub = harmonics (bank[6].level (10));
    EXPECT_GT (sub[1], 1.0f);
    EXPECT_LT (sub[2], 1.0e-4f);
}

TEST (BuildMipmaps, ResamplesLevelsAndGuardsDegenerateCycles)
{
    std::vector<float> shortCycle (100);
    for (size_t i = 0; i < shortCycle.size(); ++i)
        shortCycle[i] = 0.3f + std::sin (2.0f * juce::MathConstants<float>::pi * (float) i / 100.0f)
                      + 0.2f * std::sin (6.0f * juce::MathConstants<float>::pi * (float) i / 100.0f);
    // The 100-point cycle carries a 0.3 offset that must vanish, and its level 0 must be scaled to
    // RMS 0.16.
    const auto set = halvane::buildMipmaps (shortCycle, 1.0f, 0.16f);
    expectBandLimited (set, "100-point cycle");
    EXPECT_NEAR (rms (set.level (0), MipSet::tableSize), 0.16, 1.0e-4);
    EXPECT_EQ (set.cycleFactor, 1.0f);

    // Nothing but rounding is left of a constant once its mean is gone: the
    // floors keep the scale finite and the peak within 0.95.
    const auto flat = halvane::buildMipmaps (std::vector<float> (64, 0.7f), 1.0f, 0.16f);
    for (auto v : flat.mipTable)
        ASSERT_TRUE (std::isfinite (v) && std::abs (v) <= 0.95f + 1.0e-5f) << v;

    // Empty input still yields a full-size table, all zeros.
    const auto none = halvane::buildMipmaps ({}, 1.0f, 0.16f);
    ASSERT_EQ (none.mipTable.size(), (size_t) MipSet::levels * MipSet::levelSize);
    EXPECT_TRUE (std::all_of (none.mipTable.begin(), none.mipTable.end(), [] (float v) { return v == 0.0f; }));
}

} // namespace
