/*
 * Exercises the framework's randomisation through a test processor whose generator is seeded, so
 * every run draws the same sequence. The first test calls randomiseParameter many times on single
 * parameters. It measures how often each kind changes, how far it moves, and how often a gesture
 * starts. The other tests check that a section randomises in parameter order from the same draws,
 * that one randomise is one undo step, how the stored amount is clamped and read back, and that
 * the real instrument leaves its excluded parameters alone. normalisedValues snapshots every
 * ranged parameter so whole states can be compared.
 */
#include "engine/processor/HalvaneProcessor.h"
#include "framework/ParameterChanges.h"
#include "tests/support/ChangeCounter.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestProcessor.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace
{
using testsupport::ChangeCounter;

// The test instrument with its generator in reach, so that draws can be replayed.
struct SeededProcessor : testsupport::TestProcessor
{
    // The using-declaration makes the base's generator public in this type, so a test can pass
    // processor.random to randomiseParameter and draw from the same sequence the processor uses.
    explicit SeededProcessor (juce::int64 seed) { random.setSeed (seed); }
    using ambient::BaseProcessor::random;
};

// Counts only gesture starts, so one begin-end pair counts once. It registers on construction and
// unregisters on destruction, so it must not outlive the parameter it watches.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCounter() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { gestures += starting ? 1 : 0; }

    juce::AudioProcessorParameter& parameter;
    int gestures = 0;
};

// Keyed by parameter ID, so two maps are equal only when the same IDs hold exactly the same
// normalised values, whatever order the processor lists them in.
std::map<juce::String, float> normalisedValues (const juce::AudioProcessor& processor)
{
    std::map<juce::String, float> values;
    for (auto* parameter : ambient::rangedParameters (processor))
        values[parameter->getParameterID()] = parameter->getValue();
    return values;
}

// The three kinds of parameter, each moved many times from spread-out starts: how often it
// changed, how far it went at most, and how often it sent a gesture (a parameter left alone gets none).
TEST (Randomisation, EachKindOfParameterMovesByItsOwnRule)
{
    // An accepted fraction of the trials, inclusive at both ends: {0, 0} demands none and {1, 1}
    // demands every trial.
    struct Share
    {
        float low, high;
    };
    struct Case
    {
        const char* id;
        float amount;
        Share changed, gestures;
        float furthest; // largest normalised move
    };
    const Case cases[] = {
        { "mode", 0.0f, { 0, 0 }, { 0, 0 }, 0.0f },
        { "mode", 1.0f, { 0.58f, 0.75f }, { 1, 1 }, 1.0f }, // always a jump, to the same choice a third of the time
        { "mode", 0.5f, { 0.26f, 0.41f }, { 0.43f, 0.57f }, 1.0f },
        { "on", 0.0f, { 0, 0 }, { 0, 0 }, 0.0f },
        { "on", 1.0f, { 0.43f, 0.57f }, { 0.43f, 0.57f }, 1.0f },
        { "on", 0.4f, { 0.15f, 0.25f }, { 0.15f, 0.25f }, 1.0f },
        { "freq", 0.0f, { 0, 0 }, { 1, 1 }, 0.0f },          // set to where it is, still as a gesture
        { "freq", 0.2f, { 0.8f, 0.92f }, { 1, 1 }, 0.2f },   // held at an end half of the time from 0 and 1
        { "count", 1.0f, { 0.7f, 1.0f }, { 1, 1 }, 1.0f },
    };

    // Each case builds a fresh processor seeded 1234, so every case draws the same sequence and
    // the bands only have to hold for those draws.
    constexpr int trials = 600;
    for (const auto& c : cases)
    {
        SeededProcessor processor (1234);
        auto& parameter = *processor.getParameter (c.id);
        // Declared after the processor, so it is destroyed first and removes its listener while
        // the parameter still exists.
        GestureCounter counter (parameter);

        int changes = 0;
        float furthest = 0.0f;
        for (int i = 0; i < trials; ++i)
        {
            // Starts cycle through seven evenly spaced points, 0, 1/6 … 1; trial 9 starts at 2/6,
            // about 0.333. setValueNotifyingHost begins no gesture, so only randomiseParameter's
            // gestures are counted.
            parameter.setValueNotifyingHost ((float) (i % 7) / 6.0f);
            const auto before = parameter.getValue();
            ambient::randomiseParameter (parameter, c.amount, processor.random);
            const auto after = parameter.getValue();

            // ASSERT stops the test at the first value outside [0, 1], naming the parameter.
            ASSERT_TRUE (after >= 0.0f && after <= 1.0f) << c.id;
            changes += after != before ? 1 : 0;
            furthest = juce::jmax (furthest, std::abs (after - before));
        }

        const auto changed = (float) changes / (float) trials;
        const auto gestures = (float) counter.gestures / (float) trials;
        EXPECT_TRUE (changed >= c.changed.low && changed <= c.changed.high) << c.id << " at " << c.amount << ": " << changed;
        EXPECT_TRUE (gestures >= c.gestures.low && gestures <= c.gestures.high) << c.id << " at " << c.amount << ": " << gestures;
        // Every change needs at least one gesture, but not the reverse, since a gesture may set a
        // parameter to where it already is.
        EXPECT_GE (counter.gestures, changes) << c.id << " at " << c.amount << ": a change without a gesture";
        // The 1e-4 allowance absorbs float rounding, so at amount 0.2 a move slightly over 0.2
        // still passes.
        EXPECT_LE (furthest, c.furthest + 1e-4f) << c.id << " at " << c.amount;
    }
}

TEST (Randomisation, ASectionIsDrawnInParameterOrderNotListOrder)
{
    // All three start from seed 77 and so draw identical sequences; replay spends its draws by
    // hand, freq first, then mode.
    SeededProcessor listedBackwards (77), listedForwards (77), replay (77);
    // The unknown "nothing" must consume no draw, or this processor would run ahead of the replay.
    listedBackwards.randomizeSection ({ "mode", "freq", "nothing" });
    listedForwards.randomizeSection ({ "freq", "mode" });

    // The draws of a section are those of its parameters taken one by one in the flat order.
    ambient::randomiseParameter (*replay.getParameter ("freq"), 0.3f, replay.random);
    // The 0.3 must match what the fresh processors randomise with: the amount read back when none
    // is stored, as the amount test shows.
    ambient::randomiseParameter (*replay.getParameter ("mode"), 0.3f, replay.random);

    EXPECT_EQ (normalisedValues (listedBackwards), normalisedValues (replay));
    EXPECT_EQ (normalisedValues (listedForwards), normalisedValues (replay));
    // A parameter outside the section keeps its default.
    EXPECT_EQ (listedBackwards.getParameter ("count")->getValue(), listedBackwards.getParameter ("count")->getDefaultValue());
}

TEST (Randomisation, EachRandomisationIsOneUndoableStep)
{
    SeededProcessor processor (5);
    ChangeCounter changes (processor);
    const auto before = normalisedValues (processor);

    processor.setRandomAmount (1.0f);
    processor.randomize();
    // Two entries, the starting sound and the randomised one. ASSERT keeps undo from running on a
    // shorter history.
    ASSERT_EQ (processor.history.size(), 2u);
    EXPECT_NE (normalisedValues (processor), before);
    // One change is reported for the whole randomise, not one per parameter.
    EXPECT_EQ (changes.pumped(), 1);

    processor.undo();
    EXPECT_EQ (normalisedValues (processor), before);
    EXPECT_EQ (processor.getRandomAmount(), 1.0f) << "undo leaves the amount alone";

    // Redo returns to the history's end, where a new entry would make the size 3. At index 0 a new
    // entry would leave the size at 2 anyway and prove nothing.
    processor.redo();
    processor.randomizeSection ({});
    EXPECT_EQ (processor.history.size(), 2u) << "an empty section changes nothing";
    EXPECT_EQ (changes.pumped(), 2) << "but still tells the bars";
}

TEST (Randomisation, TheAmountIsClampedWhenStoredAndReadSafely)
{
    struct Case
    {
        const char* what;
        juce::var stored; // void: no property at all
        float expected;
    };
    // Reading falls back to 0.3 for anything that is not a finite number fitting a float; 7.7e57
    // is beyond the float maximum of about 3.4e38. A finite value above 1 comes back unchanged, so
    // clamping happens only in setRandomAmount.
    const Case cases[] = {
        { "missing", {}, 0.3f },
        { "restored above 1 is used unchanged", 2.5, 2.5f },
        { "not a number", std::numeric_limits<double>::quiet_NaN(), 0.3f },
        { "infinite", std::numeric_limits<double>::infinity(), 0.3f },
        { "too large for a float", 7.7e57, 0.3f },
        { "text nan", "nan", 0.3f },
        { "half", 0.5, 0.5f },
    };
    for (const auto& c : cases)
    {
        testsupport::TestProcessor processor;
        // A void var stands for a tree without the property, so the case removes it instead of
        // storing a void.
        if (c.stored.isVoid())
            processor.parameters.state.removeProperty ("randomAmount", nullptr);
        else
            processor.parameters.state.setProperty ("randomAmount", c.stored, nullptr);
        EXPECT_EQ (processor.getRandomAmount(), c.expected) << c.what;
    }

    testsupport::TestProcessor processor;
    // setRandomAmount clamps into [0, 1] before storing, so 1.7 is stored as 1.0, -0.2 as 0.0 and
    // 0.25 as given. One processor is reused, so each store overwrites the last.
    const std::pair<float, double> stores[] = { { 1.7f, 1.0 }, { -0.2f, 0.0 }, { 0.25f, 0.25 } };
    for (const auto& [given, kept] : stores)
    {
        processor.setRandomAmount (given);
        EXPECT_EQ ((double) processor.parameters.state.getProperty ("randomAmount"), kept) << given;
    }
}

TEST (Randomisation, ANonFiniteRestoredAmountNeverReachesTheParameters)
{
    testsupport::TestProcessor processor;
    // The amount is stored as the text "nan", as a restored project could hold it; randomize must
    // not spread a non-finite value into the parameters.
    processor.parameters.state.setProperty ("randomAmount", "nan", nullptr);
    processor.randomize();
    for (const auto& [id, value] : normalisedValues (processor))
        EXPECT_TRUE (std::isfinite (value)) << id;
}

// The instrument's own exclusions hold for every kind of randomisation, even at full amount and
// when a section lists them, and every other value stays inside its range.
TEST (Randomisation, TheInstrumentNeverRandomisesItsExcludedParameters)
{
    const testsupport::ScopedTemporaryHome home;
    halvane::HalvaneProcessor processor;
    EXPECT_FALSE (processor.isRandomisable ("volume"));
    EXPECT_FALSE (processor.isRandomisable ("voices"));
    for (const auto* frameworkId : { "output", "gain", "mix" })
        EXPECT_FALSE (processor.isRandomisable (frameworkId));

    // The excluded parameters are moved off their defaults first, so a randomise that reset them
    // would also count as a move.
    processor.getParameter ("volume")->setValueNotifyingHost (0.37f);
    processor.getParameter ("voices")->setValueNotifyingHost (0.61f);
    const auto start = normalisedValues (processor);

    juce::StringArray everyId;
    for (const auto& entry : start)
        everyId.add (entry.first);

    processor.setRandomAmount (1.0f);
    std::set<juce::String> moved;
    // Even rounds randomise everything, odd rounds a section listing every ID including the
    // excluded ones, so both paths face the exclusions.
    for (int round = 0; round < 40; ++round)
    {
        if (round % 2 == 0)
            processor.randomize();
        else
            processor.randomizeSection (everyId);

        for (auto* parameter : ambient::rangedParameters (processor))
        {
            const auto id = parameter->getParameterID();
            const auto value = parameter->getValue();
            ASSERT_TRUE (value >= 0.0f && value <= 1.0f) << id;
            // Besides the normalised check, the plain value must lie inside its own range, ends
            // included.
            const auto plain = parameter->convertFrom0to1 (value);
            const auto range = parameter->getNormalisableRange();
            EXPECT_TRUE (plain >= range.start && plain <= range.end) << id;
            if (value != start.at (id))
                moved.insert (id);
        }
    }

    for (const auto& entry : start)
    {
        const auto& id = entry.first;
        // Each randomisable parameter must have moved in at least one of the 40 rounds and each
        // excluded one in none; the set holds an ID at most once, so the count is 0 or 1.
        const auto expected = processor.isRandomisable (id) ? 1u : 0u;
        EXPECT_EQ (moved.count (id), expected) << id << (expected == 1u ? " never moved in 40 rounds at full amount" : " moved");
    }
    EXPECT_EQ (moved.count ("volume"), 0u);
    EXPECT_EQ (moved.count ("voices"), 0u);
}
} // namespace
