/*
 * Checks the table of frozen recipes and what renderFrozen makes of them. It covers names and
 * seeds in table order, a name lookup that clamps its index, and a stereo render that repeats bit
 * for bit and is levelled. It also checks a render that stops when its callback asks, and how
 * analyseSource treats a frozen render. sameSamples compares two renders by their raw float bits,
 * so only identical output passes.
 */
#include "engine/sources/FrozenSources.h"
#include "engine/sources/SourceAnalysis.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>

namespace
{
using namespace halvane;

// Table order is tied to frozenName: index i of the table and of the lookup must give the same
// name, and indices past either end clamp to the nearest recipe, so -1 gives the first and 6, one
// past the last, gives the last.
TEST (FrozenSources, RecipeTableAndClampedNames)
{
    const auto& recipes = frozenRecipes();
    ASSERT_EQ ((int) recipes.size(), frozenCount);
    const char* names[] = { "Rime", "Hoarfrost", "Whiteout", "Floe", "Aurora", "Permafrost" };
    const int seeds[] = { 11, 23, 37, 41, 53, 67 };
    for (int i = 0; i < frozenCount; ++i)
    {
        EXPECT_EQ (recipes[(size_t) i].name, names[i]);
        EXPECT_EQ (recipes[(size_t) i].seed, seeds[i]);
        EXPECT_EQ (frozenName (i), names[i]);
    }
    EXPECT_EQ (frozenName (-1), "Rime");
    EXPECT_EQ (frozenName (6), "Permafrost");
    // Two spot checks of ratio entries pin the table's numbers, so an edit to them shows up here.
    EXPECT_FLOAT_EQ (recipes[1].ratios[3], 8.93f);
    EXPECT_FLOAT_EQ (recipes[5].ratios[0], 0.5f);
}

// Format is compared first, then each channel with memcmp, so equal bit patterns are required
// rather than equal values: two zeros of different sign differ here.
bool sameSamples (const ambient::SampleData& a, const ambient::SampleData& b)
{
    if (a.buffer.getNumChannels() != b.buffer.getNumChannels() || a.buffer.getNumSamples() != b.buffer.getNumSamples())
        return false;
    for (int c = 0; c < a.buffer.getNumChannels(); ++c)
        if (std::memcmp (a.buffer.getReadPointer (c), b.buffer.getReadPointer (c),
                         sizeof (float) * (size_t) a.buffer.getNumSamples()) != 0)
            return false;
    return true;
}

// One recipe with every extreme of the table (highest resonance, widest ratios): format,
// determinism to the bit, level, and the pre-roll already sounding at the first frame.
TEST (FrozenSources, RenderIsDeterministicLevelledAndStartsSounding)
{
    // Hoarfrost, at index 1 of the table.
    const auto& recipe = frozenRecipes()[1];
    const auto first = renderFrozen (recipe);
    const auto second = renderFrozen (recipe);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_TRUE (sameSamples (*first, *second));

    const auto& buffer = first->buffer;
    EXPECT_EQ (buffer.getNumChannels(), 2);
    // 396900 frames at 44100 Hz is 9 s of sound.
    EXPECT_EQ (buffer.getNumSamples(), 396900);
    EXPECT_EQ (first->sampleRate, 44100.0);
    EXPECT_EQ (first->name, "Hoarfrost");
    EXPECT_TRUE (first->path.isEmpty());
    EXPECT_EQ ((int) first->overview.size(), ambient::SampleData::overviewBins);

    // peak and sumOfSquares run over both channels; opening and difference look only at the first
    // 64 frames, to show the start already sounds and is not the same on both sides.
    double sumOfSquares = 0.0, peak = 0.0, difference = 0.0, opening = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const double x = buffer.getSample (c, i);
            ASSERT_TRUE (std::isfinite (x));
            sumOfSquares += x * x;
            peak = std::max (peak, std::abs (x));
        }
    for (int i = 0; i < 64; ++i)
    {
        opening = std::max (opening, (double) std::abs (buffer.getSample (0, i)));
        difference += std::abs (buffer.getSample (0, i) - buffer.getSample (1, i));
    }

    // The mean is over 2 × frames samples, both channels together.
    const auto rms = std::sqrt (sumOfSquares / (2.0 * buffer.getNumSamples()));
    EXPECT_LE (peak, 0.89 + 1.0e-6);
    // Either the loudness target was met or the peak limit set the gain.
    EXPECT_TRUE (std::abs (rms - 0.158) < 1.0e-3 || std::abs (peak - 0.89) < 1.0e-4) << rms << " " << peak;
    EXPECT_GT (opening, 0.01);
    EXPECT_GT (difference, 0.0);
}

TEST (FrozenSources, RecipesDifferFromEachOther)
{
    const auto a = renderFrozen (frozenRecipes()[3]);
    const auto b = renderFrozen (frozenRecipes()[4]);
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    EXPECT_FALSE (sameSamples (*a, *b));
}

TEST (FrozenSources, RenderStopsWhenAsked)
{
    std::atomic<int> asked { 0 };
    // The callback returns true on its fourth call; asked ending at 4 shows the render polls no
    // more once told to stop, and it gives back nullptr rather than a partial buffer.
    const auto stopped = renderFrozen (frozenRecipes()[0], [&] { return ++asked > 3; });
    EXPECT_EQ (stopped, nullptr);
    EXPECT_EQ (asked.load(), 4);
}

// Analysis finds no note in the recipe names: every frozen source is rooted at middle C and,
// on a tonal layer, loops as a long sample.
TEST (FrozenSources, AnalysedRenderIsALongSampleRootedAtMiddleC)
{
    const auto data = renderFrozen (frozenRecipes()[4]);
    juce::String error;
    // An empty path, isTexture false and frozen index 4; the index is carried onto the source
    // unchanged.
    const auto source = analyseSource (data, frozenName (4), {}, false, error, 4);
    ASSERT_NE (source, nullptr) << error;
    EXPECT_TRUE (error.isEmpty());
    EXPECT_FALSE (source->singleCycle);
    EXPECT_EQ (source->rootNote, 60);
    EXPECT_FALSE (source->rootFromName);
    EXPECT_EQ (source->frozenIndex, 4);
    EXPECT_GT (source->frames, 0);
    for (const auto& recipe : frozenRecipes())
        EXPECT_EQ (rootNoteFromName (recipe.name), -1) << recipe.name;
}
} // namespace
