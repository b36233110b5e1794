/*
 * Drives every hosted parameter of the instrument the way a host's automation does, then checks
 * that each rendered record is clean. The cases are random normalised values every block while
 * seeded chords play (with and without every VARY range widened), each parameter alone and all of
 * them together at 0 and 1, and each shown text read back through getValueForText. Parameter ids
 * come from building the instrument's own layout on a support host, and each id is then looked up
 * among the hosted instance's parameters. Each case runs inside a CaseScope, so the printed
 * summary counts it under this file's area.
 */
#include "engine/processor/ParameterLayout.h"
#include "tests/e2e/ConformancePhrases.h"
#include "tests/e2e/ConformanceSession.h"
#include "tests/support/ParameterHost.h"
#include "tools/testhost/PluginHost.h"

#include <gtest/gtest.h>

// Every parameter as a host's automation drives it: random values every block, the ends of each
// range, and the texts a host shows and types back.
namespace
{
using conformance::CaseScope;
using conformance::Session;

// Every CaseScope in this file is tallied under this area name in the printed summary.
constexpr const char* area = "Parameters";
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// Builds the layout on a throwaway ParameterHost only to read its ids in layout order; the cast
// holds because a value tree state's layout holds ranged parameters.
juce::StringArray instrumentParameterIds()
{
    testsupport::ParameterHost host;
    juce::AudioProcessorValueTreeState tree (host, nullptr, "PARAMS", halvane::makeLayout());
    juce::StringArray ids;
    for (auto* parameter : host.getParameters())
        ids.add (static_cast<juce::RangedAudioParameter*> (parameter)->getParameterID());
    return ids;
}

// A layout id with no hosted counterpart fails the test with that id and is left out, so later
// loops only see parameters that were found.
std::vector<juce::AudioProcessorParameter*> hostedParameters (Session& session)
{
    std::vector<juce::AudioProcessorParameter*> result;
    for (const auto& id : instrumentParameterIds())
    {
        auto* parameter = session.parameter (id);
        EXPECT_NE (parameter, nullptr) << id;
        if (parameter != nullptr)
            result.push_back (parameter);
    }
    return result;
}

// Every block, every parameter to a random value, while rolling chords play.
conformance::AudioRecord automateAtRandom (Session& session, double seconds, juce::uint32 seed)
{
    const auto parameters = hostedParameters (session);
    // The layout is expected to expose 52 parameters; a mismatch fails the test, but the run goes
    // on with whatever was found.
    EXPECT_EQ (parameters.size(), 52u);

    // One generator feeds both the note sequence and every automated value, so the same seed
    // replays the same case.
    juce::Random random ((juce::int64) seed);
    const auto notes = conformance::rollingChords (sampleRate, seconds, random);
    const auto total = (int) (sampleRate * seconds);
    juce::MidiBuffer slice;
    // Each pass sets every parameter, then sends the events in [start, start + blockSize) shifted
    // to block-relative positions. The last block may be short: 5 s at 48 kHz is 240000 samples,
    // which gives 937 full blocks and one of 128.
    for (int start = 0; start < total; start += blockSize)
    {
        for (auto* parameter : parameters)
            session.automate (*parameter, random.nextFloat());
        slice.clear();
        slice.addEvents (notes, start, blockSize, -start);
        session.process (juce::jmin (blockSize, total - start), slice);
    }

    const auto record = session.takeRecord();
    EXPECT_EQ (record.samples, (std::size_t) total);
    // Every block counted one change per parameter, so with 52 parameters and 938 blocks this
    // expects 48776 changes.
    EXPECT_EQ (record.parameterChanges, parameters.size() * record.blocks);
    // A peak above 0.001 shows the chords actually sounded, so a silent instance cannot pass as
    // clean.
    EXPECT_GT (record.peak, 0.001f);
    return record;
}

TEST (ConformanceParameters, RandomValuesEveryBlockForThirtySecondsWhileNotesPlay)
{
    CaseScope scope (area, "random values every block for 30 s");
    Session session (sampleRate, blockSize);
    ASSERT_TRUE (session.isLoaded());
    Session::expectClean (automateAtRandom (session, 30.0, 2024), "random automation");
}

// The same with every VARY range at its widest, so that each note also draws its own offsets.
TEST (ConformanceParameters, RandomValuesWithEveryVaryRangeAtItsWidest)
{
    CaseScope scope (area, "random values with every VARY range at 0.5");
    Session session (sampleRate, blockSize);
    ASSERT_TRUE (session.isLoaded());
    // Sets a VARY property of 0.5 under every parameter id in the processor's state tree, then
    // loads the tree back as a host restoring a session would.
    auto tree = testhost::processorTreeOf (session.instance());
    auto vary = tree.getChildWithName ("VARY");
    ASSERT_TRUE (vary.isValid());
    for (const auto& id : instrumentParameterIds())
        vary.setProperty (id, 0.5, nullptr);
    const auto state = testhost::hostStateWith (session.instance(), tree);
    session.instance().setStateInformation (state.getData(), (int) state.getSize());
    // More than 40 VARY properties after the round trip shows the instance kept the widened ranges
    // instead of dropping them.
    ASSERT_GT (testhost::processorTreeOf (session.instance()).getChildWithName ("VARY").getNumProperties(), 40);

    Session::expectClean (automateAtRandom (session, 5.0, 77), "random automation with VARY");
}

TEST (ConformanceParameters, EachAtItsMinimumAndItsMaximum)
{
    Session session (sampleRate, blockSize);
    ASSERT_TRUE (session.isLoaded());
    // Each parameter goes to 0 and then to 1, with a chord held for 12 blocks of a 16-block
    // render, so 4 blocks of release are checked too. Afterwards the parameter returns to its
    // default and the instance is reset, so the next parameter starts from defaults.
    for (auto* parameter : hostedParameters (session))
    {
        const auto defaultValue = parameter->getDefaultValue();
        for (const float end : { 0.0f, 1.0f })
        {
            const auto what = (parameter->getName (64) + (end == 0.0f ? " at its minimum" : " at its maximum")).toStdString();
            CaseScope scope (area, what);
            session.automate (*parameter, end);
            session.play (conformance::chord (blockSize * 12), blockSize * 16, blockSize);
            Session::expectClean (session.takeRecord(), what);
        }
        session.automate (*parameter, defaultValue);
        session.instance().reset();
    }

    // And every one at the same end at once: the loudest and the most extreme sound there is.
    for (const float end : { 0.0f, 1.0f })
    {
        const std::string what = end == 0.0f ? "all at their minimum" : "all at their maximum";
        CaseScope scope (area, what);
        for (auto* parameter : hostedParameters (session))
            session.automate (*parameter, end);
        // A longer chord, held for 40 blocks of 60, lets resonances and reverb build toward their
        // loudest.
        session.play (conformance::chord (blockSize * 40), blockSize * 60, blockSize);
        Session::expectClean (session.takeRecord(), what);
    }
}

TEST (ConformanceParameters, TextsRoundTripThroughTheHost)
{
    Session session (sampleRate, blockSize);
    ASSERT_TRUE (session.isLoaded());
    for (auto* parameter : hostedParameters (session))
    {
        const auto name = parameter->getName (64);
        CaseScope scope (area, (name + " texts").toStdString());
        // The default is included because it may fall between the fixed points.
        for (const float value : { 0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f, parameter->getDefaultValue() })
        {
            // What the host shows reads back as a value that shows the same text, and lands
            // near where it came from (texts round to what they show).
            const auto text = parameter->getText (value, 1024);
            EXPECT_TRUE (text.isNotEmpty()) << name << " at " << value;
            const auto readBack = parameter->getValueForText (text);
            EXPECT_TRUE (std::isfinite (readBack) && readBack >= 0.0f && readBack <= 1.0f) << name << ": " << text;
            EXPECT_EQ (parameter->getText (readBack, 1024), text) << name << " at " << value;
            if (parameter->isDiscrete())
            {
                // A discrete parameter's read-back must land within half a step: with 5 steps the
                // tolerance is 0.5 / 4 = 0.125.
                EXPECT_NEAR (readBack, value, 0.5f / (float) juce::jmax (1, parameter->getNumSteps() - 1)) << name << ": " << text;
            }
        }
    }
}
} // namespace
