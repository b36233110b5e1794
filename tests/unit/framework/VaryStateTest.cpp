/*
 * Tests the vary state that TestProcessor exposes as vary. apply shifts a parameter's value by its
 * range times a per-index offset, and the parameters list and integerMask decide which indices
 * take ranges and which results are rounded. reroll fills the offsets from a xorshift state,
 * drawing once per active range. setVaryRange and getVaryRange on the processor clamp and store
 * ranges, and activeCount holds how many ranges are above zero. read and write carry every range,
 * plus tw_rate, through a VARY ValueTree child.
 */
#include "tests/support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::TestProcessor;

TEST (VaryApply, MovesWithinTheParameterAndRoundsIntegers)
{
    TestProcessor processor;
    auto& vary = processor.vary;
    std::array<float, 256> offsets {};

    processor.setVaryRange (0, 0.5f);
    offsets[0] = -0.999f;
    // The value 20 sits at the parameter's floor, so a shift of about -0.5 of the span is clamped
    // back to 20.
    EXPECT_FLOAT_EQ (vary.apply (0, 20.0f, offsets), 20.0f) << "never past the minimum";

    processor.setVaryRange (1, 0.5f);
    offsets[1] = 0.9f;
    // The 0.45 is the range 0.5 times the offset 0.9; the result is rounded because index 1 is set
    // in integerMask.
    EXPECT_FLOAT_EQ (vary.apply (1, 4.0f, offsets), 7.0f) << "3/7 + 0.45 of 1..8 is 7.15, whole 7";

    offsets[1] = 0.0f;
    EXPECT_FLOAT_EQ (vary.apply (1, 4.0f, offsets), 4.0f) << "an offset of exactly 0 changes nothing";
    // Indices outside the 256 offsets return the value untouched.
    EXPECT_FLOAT_EQ (vary.apply (-1, 4.0f, offsets), 4.0f);
    EXPECT_FLOAT_EQ (vary.apply (256, 4.0f, offsets), 4.0f);
    offsets[2] = 0.5f;
    // Index 2 has a null entry in parameters, so an offset alone does not move it.
    EXPECT_FLOAT_EQ (vary.apply (2, 1.0f, offsets), 1.0f) << "on/off parameters take no range";
}

TEST (VaryList, OnlyTheFirst256ContinuousParametersTakeRanges)
{
    // 300 is the four base parameters plus 296 extras, so extraN sits at index N + 4.
    TestProcessor processor (296); // 300 parameters
    const auto& vary = processor.vary;
    ASSERT_EQ (vary.parameters.size(), 300u);
    EXPECT_EQ (vary.parameters[2], nullptr);
    EXPECT_EQ (vary.parameters[3], nullptr);
    for (size_t i = 256; i < 300; ++i)
        EXPECT_EQ (vary.parameters[i], nullptr);
    // extra251 lands at index 255, the last slot; extra252 would need slot 256, so indexOf gives
    // -1.
    EXPECT_EQ (vary.indexOf ("extra251"), 255);
    EXPECT_EQ (vary.indexOf ("extra252"), -1);
    EXPECT_EQ (vary.indexOf ("mode"), -1);
    EXPECT_TRUE (vary.integerMask[1]);
    EXPECT_FALSE (vary.integerMask[0]);

    processor.setVaryRange (299, 0.3f); // beyond the arrays: ignored, not written
    for (int i = 0; i < 256; ++i)
        processor.setVaryRange (i, 0.2f);
    // 256 slots minus the null ones at indices 2 and 3 leaves 254.
    EXPECT_EQ (vary.activeCount.load(), 254) << "all but the on/off and the choice";

    std::array<float, 256> offsets {};
    std::uint32_t state = 12345;
    vary.reroll (offsets, state);
    // reroll leaves the offset of a slot that takes no range at zero.
    EXPECT_EQ (offsets[2], 0.0f);
}

TEST (VaryReroll, AdvancesOncePerRangeInIndexOrder)
{
    TestProcessor processor (4);
    processor.setVaryRange (0, 0.1f);
    processor.setVaryRange (5, 0.4f);

    std::array<float, 256> offsets {};
    std::uint32_t state = 0x12345678u;
    const auto before = state;
    processor.vary.reroll (offsets, state);
    // With two ranges set, the state moves exactly two xorshift steps.
    EXPECT_EQ (testsupport::xorshiftStepsBetween (before, state), 2);

    // Replaying from the starting state with unitOffset reproduces the offsets in index order:
    // index 0 takes the first draw and index 5 the second.
    auto reference = before;
    EXPECT_EQ (offsets[0], ambient::VaryState::unitOffset (reference));
    EXPECT_EQ (offsets[5], ambient::VaryState::unitOffset (reference));
    EXPECT_EQ (offsets[1], 0.0f);
    for (auto offset : offsets)
    {
        EXPECT_GE (offset, -1.0f);
        EXPECT_LT (offset, 1.0f);
    }
}

TEST (VaryRange, ClampsAndRecountsOnlyWhenCrossingZero)
{
    TestProcessor processor;
    processor.setVaryRange (0, 0.8f);
    // 0.8 is clamped to the 0.5 ceiling.
    EXPECT_EQ (processor.getVaryRange (0), 0.5f);
    EXPECT_EQ (processor.vary.activeCount.load(), 1);
    processor.setVaryRange (0, 0.2f);
    // Going from 0.5 to 0.2 stays above zero, so the count is unchanged.
    EXPECT_EQ (processor.vary.activeCount.load(), 1);
    processor.setVaryRange (0, -1.0f);
    EXPECT_EQ (processor.getVaryRange (0), 0.0f);
    EXPECT_EQ (processor.vary.activeCount.load(), 0);
    // NaN is stored as 0.
    processor.setVaryRange (0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (processor.getVaryRange (0), 0.0f);
    processor.setVaryRange (2, 0.3f); // on/off
    EXPECT_EQ (processor.getVaryRange (2), 0.0f);
    // Reads outside the arrays return 0 and do not fail.
    EXPECT_EQ (processor.getVaryRange (-1), 0.0f);
    EXPECT_EQ (processor.getVaryRange (999), 0.0f);
}

TEST (VaryTree, ReadsAndWritesRangesAndRate)
{
    struct Case
    {
        const char* what;
        std::function<juce::ValueTree()> tree;
        float freqRange;
        int rate;
    };
    // With no tw_rate the rate stays at 13; 40 is clamped to the top value 16 and -3 to 0. A freq
    // of 0.9 is clamped to 0.5, and text reads as 0.
    const Case cases[] = {
        { "rate above the table", [] { return juce::ValueTree ("VARY").setProperty ("tw_rate", 40, nullptr); }, 0.0f, 16 },
        { "negative rate", [] { return juce::ValueTree ("VARY").setProperty ("tw_rate", -3, nullptr); }, 0.0f, 0 },
        { "invalid tree", [] { return juce::ValueTree(); }, 0.0f, 13 },
        { "range clamped", [] { return juce::ValueTree ("VARY").setProperty ("freq", 0.9, nullptr); }, 0.5f, 13 },
        { "text range", [] { return juce::ValueTree ("VARY").setProperty ("freq", "abc", nullptr); }, 0.0f, 13 },
        { "unknown id ignored", [] { return juce::ValueTree ("VARY").setProperty ("nope", 0.2, nullptr).setProperty ("freq", 0.25, nullptr); }, 0.25f, 13 },
    };

    for (const auto& c : cases)
    {
        TestProcessor processor;
        // A count range is set first so each case shows that read clears ranges the tree does not
        // name.
        processor.setVaryRange (1, 0.3f);
        processor.vary.read (c.tree());
        EXPECT_FLOAT_EQ (processor.getVaryRange (0), c.freqRange) << c.what;
        EXPECT_EQ (processor.getVaryRange (1), 0.0f) << c.what << ": reading replaces every range";
        EXPECT_EQ (processor.vary.rateIndex.load(), c.rate) << c.what;
        EXPECT_EQ (processor.vary.activeCount.load(), c.freqRange > 0.0f ? 1 : 0) << c.what;
    }
}

TEST (VaryTree, WriteReplacesTheChildInIndexOrderRateLast)
{
    TestProcessor processor;
    juce::ValueTree root ("PARAMS");
    root.appendChild (juce::ValueTree ("VARY").setProperty ("stale", 1, nullptr), nullptr);

    // The stale VARY child is replaced, not merged, so none of its properties survive.
    processor.vary.write (root);
    ASSERT_EQ (root.getNumChildren(), 1);
    EXPECT_EQ (root.getChild (0).getNumProperties(), 0) << "nothing set: an empty VARY child";

    processor.setVaryRange (1, 0.25f);
    // The ranges are set out of index order to show that write orders properties by index, not by
    // call order.
    processor.setVaryRange (0, 0.5f);
    processor.vary.rateIndex = 4;
    processor.vary.write (root);
    const auto vary = root.getChildWithName ("VARY");
    ASSERT_EQ (vary.getNumProperties(), 3);
    EXPECT_EQ (vary.getPropertyName (0).toString(), "freq");
    EXPECT_EQ (vary.getPropertyName (1).toString(), "count");
    EXPECT_EQ (vary.getPropertyName (2).toString(), "tw_rate");
    EXPECT_EQ ((int) vary.getProperty ("tw_rate"), 4);
    EXPECT_DOUBLE_EQ ((double) vary.getProperty ("count"), 0.25);

    TestProcessor other;
    // Reading the written child back reproduces both ranges and the rate.
    other.vary.read (vary);
    EXPECT_EQ (other.getVaryRange (0), 0.5f);
    EXPECT_EQ (other.getVaryRange (1), 0.25f);
    EXPECT_EQ (other.vary.rateIndex.load(), 4);
}
} // namespace
