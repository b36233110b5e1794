#include "framework/SoundSnapshot.h"
#include "tests/support/PlainValues.h"
#include "tests/support/ProcessorEvents.h"
#include "tests/support/ProgramPickingHost.h"
#include "tests/support/StateTestProcessor.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace
{
using testsupport::StateTestProcessor;

using testsupport::plain;
using testsupport::setPlain;

std::vector<ambient::BaseProcessor::Program> fixturePrograms()
{
    return {
        { "Low", { { "freq", 200.0f }, { "mode", 2.0f } } },
        { "Twice", { { "count", 2.0f }, { "unknown", 5.0f }, { "count", 6.0f } } },
    };
}

TEST (Programs, InitComesFirstAndIndicesOutOfRangeHaveNoName)
{
    StateTestProcessor processor (fixturePrograms());
    EXPECT_EQ (processor.getNumPrograms(), 3);
    EXPECT_EQ (processor.getProgramName (0), "Init");
    EXPECT_EQ (processor.getProgramName (1), "Low");
    EXPECT_EQ (processor.getProgramName (2), "Twice");
    EXPECT_EQ (processor.getProgramName (-1), "");
    EXPECT_EQ (processor.getProgramName (3), "");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

TEST (Programs, IndicesOutOfRangeAreIgnored)
{
    StateTestProcessor processor (fixturePrograms());
    setPlain (processor, "freq", 5000.0f);
    testsupport::ProcessorEvents events (processor);

    for (const auto index : { -1, 3, 1000 })
        processor.setCurrentProgram (index);

    EXPECT_FLOAT_EQ (plain (processor, "freq"), 5000.0f);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.history.empty());
    EXPECT_TRUE (events.hostDisplayUpdates().empty());
    EXPECT_EQ (events.changeMessages(), 0);
}

TEST (Programs, LoadingSetsEveryParameterClearsRangesAndNamesTheSound)
{
    StateTestProcessor processor (fixturePrograms());
    setPlain (processor, "freq", 5000.0f);
    setPlain (processor, "on", 0.0f);
    processor.setVaryRange (0, 0.3f);
    processor.vary.rateIndex = 2;
    testsupport::ProcessorEvents events (processor);

    processor.setCurrentProgram (2);

    EXPECT_FLOAT_EQ (plain (processor, "count"), 6.0f) << "the later of two values for one id holds";
    EXPECT_FLOAT_EQ (plain (processor, "freq"), 1000.0f) << "a parameter the program does not name is at its default";
    EXPECT_FLOAT_EQ (plain (processor, "on"), 1.0f);
    EXPECT_EQ (processor.getVaryRange (0), 0.0f);
    EXPECT_EQ (processor.vary.rateIndex.load(), 13);
    EXPECT_EQ (processor.vary.activeCount.load(), 0);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
    EXPECT_EQ (processor.getPresetName(), "Twice");
    EXPECT_EQ (processor.programSourceCalls, std::vector<int> { 2 });
    EXPECT_EQ (processor.getLayerSource(), "program:2");

    EXPECT_EQ (events.gestureBegins.size(), 4u) << "every parameter, changed or not, inside a gesture";
    EXPECT_EQ (events.gestureEnds.size(), 4u);
    const auto& told = events.hostDisplayUpdates();
    ASSERT_EQ (told.size(), 1u);
    EXPECT_TRUE (told[0].programChanged);
    EXPECT_FALSE (told[0].parameterInfoChanged);
    EXPECT_FALSE (told[0].latencyChanged);
    EXPECT_FALSE (told[0].nonParameterStateChanged);

    ASSERT_EQ (processor.history.size(), 2u) << "one undoable step";
    processor.undo();
    EXPECT_FLOAT_EQ (plain (processor, "freq"), 5000.0f);
    EXPECT_FLOAT_EQ (processor.getVaryRange (0), 0.3f);
}

TEST (Programs, ReloadingRecordsOnlyWhatChangedInBetween)
{
    StateTestProcessor processor (fixturePrograms());
    processor.setCurrentProgram (1);
    const auto entries = processor.history.size();
    testsupport::ProcessorEvents events (processor);

    processor.setCurrentProgram (1);
    EXPECT_EQ (processor.history.size(), entries) << "nothing changed, nothing recorded";
    EXPECT_EQ (events.changeMessages(), 1) << "the bars are told all the same";

    setPlain (processor, "freq", 8000.0f);
    processor.setCurrentProgram (1);
    ASSERT_EQ (processor.history.size(), entries + 2) << "the knob turn, then the program again";
    EXPECT_FLOAT_EQ (plain (processor, "freq"), 200.0f);
    EXPECT_FLOAT_EQ ((float) processor.history[entries].getChildWithProperty ("id", "freq").getProperty ("value"), 8000.0f);
}

TEST (Programs, AHostThreadLoadsTheProgramWithoutTouchingTheHistory)
{
    StateTestProcessor processor (fixturePrograms());
    processor.pushUndoSnapshot();
    testsupport::ProcessorEvents events (processor);

    std::thread host ([&] { processor.setCurrentProgram (1); });
    host.join();

    EXPECT_FLOAT_EQ (plain (processor, "freq"), 200.0f);
    EXPECT_EQ (processor.getPresetName(), "Low");
    EXPECT_EQ (processor.history.size(), 1u);
    EXPECT_EQ (events.hostDisplayUpdates().size(), 1u);
    EXPECT_EQ (events.changeMessages(), 1);
}

// The host hears of a load once its call has returned, on the message thread, whichever thread it
// picked the program from (its own on the message thread, as the preset bar does too, or another):
// once per load, each instance of its own loads.
TEST (Programs, TheHostIsToldOfALoadOnceItsCallHasReturned)
{
    for (const auto fromHostThread : { false, true })
    {
        const auto* caller = fromHostThread ? "a host thread" : "the message thread";
        StateTestProcessor first (fixturePrograms()), second (fixturePrograms());
        testsupport::ProgramPickingHost firstHost (first), secondHost (second);
        const auto pick = [&] {
            firstHost.pick (1);
            secondHost.pick (2);
            firstHost.pick (2);
        };
        if (fromHostThread)
            std::thread (pick).join();
        else
            pick();

        EXPECT_EQ (firstHost.toldInCall.load() + secondHost.toldInCall.load(), 0) << caller;
        ASSERT_TRUE (testsupport::deliverPostedMessages());
        EXPECT_EQ (firstHost.toldAfter.load(), 2) << caller;
        EXPECT_EQ (secondHost.toldAfter.load(), 1) << caller;
        EXPECT_EQ (firstHost.toldOffTheMessageThread.load() + secondHost.toldOffTheMessageThread.load(), 0) << caller;
    }
}

// Exists for the sanitizers: a program load posts its host notification, which must find the
// processor gone; without the address sanitizer a call into the freed processor may pass unseen.
TEST (Programs, AHostNotificationAfterTheProcessorIsGoneDoesNothing)
{
    auto processor = std::make_unique<StateTestProcessor> (fixturePrograms());
    processor->setCurrentProgram (1);
    processor.reset();
    EXPECT_TRUE (testsupport::deliverPostedMessages()); // under the address sanitizer a dangling call would show here
}

/** The last value each parameter was announced with: what a VST 3 wrapper hands the host after the
    next block for the announcements made off the message thread. */
struct AnnouncedValues : juce::AudioProcessorListener
{
    explicit AnnouncedValues (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~AnnouncedValues() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { values[index] = value; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    std::map<int, float> values;
};

void processOneBlock (juce::AudioProcessor& processor)
{
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

// A host thread loads a program; the program's values reach the host with the next block, and a
// parameter the host set in between must reach it with the value it set, not the program's.
TEST (Programs, TheBlockAfterAHostThreadsLoadAnnouncesWhatTheHostSetSince)
{
    StateTestProcessor processor (fixturePrograms());
    const auto freq = processor.getParameter ("freq")->getParameterIndex();
    const auto count = processor.getParameter ("count")->getParameterIndex();

    std::thread host ([&] { processor.setCurrentProgram (1); });
    host.join();
    setPlain (processor, "freq", 7000.0f);

    AnnouncedValues announced (processor);
    processOneBlock (processor);
    ASSERT_EQ (announced.values.size(), 1u) << "only what the host set since the load";
    EXPECT_EQ (announced.values[freq], processor.getParameter ("freq")->getValue());

    announced.values.clear();
    processOneBlock (processor);
    EXPECT_TRUE (announced.values.empty()) << "once";

    // A load on the message thread reaches the host at once: nothing is announced again.
    processor.setCurrentProgram (2);
    setPlain (processor, "freq", 3000.0f);
    announced.values.clear();
    processOneBlock (processor);
    EXPECT_TRUE (announced.values.empty());

    // Two loads in a row: the first load's echo, still on its way when the second is made, is no
    // edit of the host's, and only what the host set is announced.
    std::thread twice ([&] { processor.setCurrentProgram (1); processor.setCurrentProgram (2); });
    twice.join();
    setPlain (processor, "freq", 200.0f); // the first load's value coming back
    setPlain (processor, "count", 3.0f);
    announced.values.clear();
    processOneBlock (processor);
    ASSERT_EQ (announced.values.size(), 1u);
    EXPECT_EQ (announced.values[count], processor.getParameter ("count")->getValue());

    // A restore between a load and its block is no edit of the host's: nothing is told again.
    StateTestProcessor project (fixturePrograms());
    setPlain (project, "freq", 5000.0f);
    setPlain (project, "count", 8.0f);
    juce::MemoryBlock saved;
    project.getStateInformation (saved);
    std::thread loadThenRestore ([&] {
        processor.setCurrentProgram (1);
        processor.setStateInformation (saved.getData(), (int) saved.getSize());
    });
    loadThenRestore.join();
    announced.values.clear();
    processOneBlock (processor);
    EXPECT_TRUE (announced.values.empty());
    EXPECT_TRUE (testsupport::deliverPostedMessages());
}
} // namespace
