/*
 * Tests of the processor's undo history: each drives a test processor through helpers that set and
 * read the "freq" parameter in plain units, or wrap a change in performUndoable, and then checks
 * the entry count, historyIndex, canUndo, canRedo and the change messages. Recorded entries are
 * read straight from the history vector, so a test can tell what was stored apart from what the
 * live parameter holds now.
 */
#include "framework/SoundSnapshot.h"
#include "tests/support/ProcessorEvents.h"
#include "tests/support/StateTestProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using testsupport::StateTestProcessor;

// Converts the parameter's normalised 0 to 1 value back to plain units through its own range;
// "freq" is assumed to exist, as the pointer is not checked.
float freqOf (ambient::BaseProcessor& processor)
{
    auto* parameter = processor.getParameter ("freq");
    return parameter->convertFrom0to1 (parameter->getValue());
}

void setFreq (ambient::BaseProcessor& processor, float value)
{
    auto* parameter = processor.getParameter ("freq");
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// The lambda captures by reference and runs inside performUndoable as one step, which adds one
// entry only if the sound changed.
void freqStep (ambient::BaseProcessor& processor, float value)
{
    processor.performUndoable ([&] { setFreq (processor, value); });
}

// An entry is a tree whose children carry "id" and "value", so this reads the freq stored in entry
// index without touching the live parameter.
float freqOfEntry (const ambient::BaseProcessor& processor, size_t index)
{
    return (float) processor.history[index].getChildWithProperty ("id", "freq").getProperty ("value");
}

TEST (UndoHistory, UndoOnAFreshProcessorRecordsTheSoundAndStillTellsTheBars)
{
    StateTestProcessor processor;
    testsupport::ProcessorEvents events (processor);
    EXPECT_FALSE (processor.canUndo());
    EXPECT_FALSE (processor.canRedo());

    // Undo with no history records the current sound as entry 0 and stays there, still sending one
    // change message.
    processor.undo();

    ASSERT_EQ (processor.history.size(), 1u);
    EXPECT_EQ (processor.historyIndex, 0);
    EXPECT_FLOAT_EQ (freqOf (processor), 1000.0f);
    EXPECT_EQ (events.changeMessages(), 1);
    EXPECT_FALSE (processor.canUndo());
}

TEST (UndoHistory, AKnobTurnedAfterAStepIsRecordedByUndoAndCanBeRedone)
{
    StateTestProcessor processor;
    freqStep (processor, 300.0f); // the whole-sound change
    ASSERT_EQ (processor.history.size(), 2u);
    EXPECT_TRUE (processor.canUndo());

    setFreq (processor, 450.0f); // a plain knob turn, not recorded by itself
    EXPECT_EQ (processor.history.size(), 2u);

    struct Step
    {
        void (ambient::BaseProcessor::*operation)();
        float freq;
        int index;
        size_t entries;
    };
    // Each row gives the call, then the freq, index and entry count expected after it. The 450
    // knob turn was never recorded, so the first undo pushes it as entry 2 before stepping back to
    // entry 1 (300); the redo past the end stays at index 2.
    const Step steps[] = {
        { &ambient::BaseProcessor::undo, 300.0f, 1, 3 },  // the knob position becomes entry 2 first
        { &ambient::BaseProcessor::undo, 1000.0f, 0, 3 }, // the sound before the step
        { &ambient::BaseProcessor::undo, 1000.0f, 0, 3 }, // nothing earlier
        { &ambient::BaseProcessor::redo, 300.0f, 1, 3 },
        { &ambient::BaseProcessor::redo, 450.0f, 2, 3 },
        { &ambient::BaseProcessor::redo, 450.0f, 2, 3 }, // nothing later
    };
    int stepNumber = 0;
    for (const auto& step : steps)
    {
        (processor.*step.operation)();
        EXPECT_NEAR (freqOf (processor), step.freq, 0.01f) << "step " << stepNumber;
        EXPECT_EQ (processor.historyIndex, step.index) << "step " << stepNumber;
        EXPECT_EQ (processor.history.size(), step.entries) << "step " << stepNumber;
        ++stepNumber;
    }
    EXPECT_TRUE (processor.canUndo());
    EXPECT_FALSE (processor.canRedo());
}

TEST (UndoHistory, ANewStepAfterUndoDiscardsTheEntriesAfterTheCurrentOne)
{
    StateTestProcessor processor;
    freqStep (processor, 200.0f);
    freqStep (processor, 300.0f);
    freqStep (processor, 400.0f);
    processor.undo();
    processor.undo();
    ASSERT_EQ (processor.historyIndex, 1);
    EXPECT_TRUE (processor.canRedo());

    // From index 1 of default, 200, 300, 400, the new step drops 300 and 400 and appends 5000,
    // leaving 3 entries at index 2.
    freqStep (processor, 5000.0f);

    ASSERT_EQ (processor.history.size(), 3u);
    EXPECT_EQ (processor.historyIndex, 2);
    EXPECT_NEAR (freqOfEntry (processor, 1), 200.0f, 0.01f);
    EXPECT_NEAR (freqOfEntry (processor, 2), 5000.0f, 0.1f);
    EXPECT_FALSE (processor.canRedo());
}

TEST (UndoHistory, KeepsTheNewestHundredEntries)
{
    StateTestProcessor processor;
    // The default plus 105 steps make 106 entries; keeping 100 drops 6, so entry 0 is step 6 (100
    // + 60 = 160) and entry 99 is step 105 (1150).
    for (int i = 1; i <= 105; ++i)
        freqStep (processor, 100.0f + (float) i * 10.0f);

    ASSERT_EQ (processor.history.size(), (size_t) ambient::BaseProcessor::maxHistoryEntries);
    EXPECT_EQ (processor.historyIndex, 99);
    EXPECT_NEAR (freqOfEntry (processor, 99), 1150.0f, 0.01f) << "the newest last";
    EXPECT_NEAR (freqOfEntry (processor, 0), 160.0f, 0.01f) << "the default and steps 1 to 5 were dropped";
}

TEST (UndoHistory, PushesOfTheSameSoundAddNothing)
{
    StateTestProcessor processor;
    processor.pushUndoSnapshot();
    processor.pushUndoSnapshot();
    EXPECT_EQ (processor.history.size(), 1u);

    setFreq (processor, 1000.004f); // within the comparison's tolerance
    processor.pushUndoSnapshot();
    EXPECT_EQ (processor.history.size(), 1u);

    testsupport::ProcessorEvents events (processor);
    processor.performUndoable ([] {});
    EXPECT_EQ (processor.history.size(), 1u) << "a step that changes nothing records nothing";
    EXPECT_EQ (events.changeMessages(), 1) << "but still tells the bars";

    processor.setVaryRange (0, 0.2f);
    processor.pushUndoSnapshot();
    EXPECT_EQ (processor.history.size(), 2u) << "a range edit is a change of sound";
}

TEST (UndoHistory, OtherThreadsLeaveTheHistoryAlone)
{
    StateTestProcessor processor;
    freqStep (processor, 300.0f);
    processor.undo();
    ASSERT_EQ (processor.historyIndex, 0);

    // Off the message thread the knob value still changes, but the push, redo and undo leave the
    // history and index as they were.
    std::thread host ([&] {
        setFreq (processor, 700.0f);
        processor.pushUndoSnapshot();
        processor.redo();
        processor.undo();
    });
    host.join();

    EXPECT_EQ (processor.history.size(), 2u);
    EXPECT_EQ (processor.historyIndex, 0);
    EXPECT_NEAR (freqOf (processor), 700.0f, 0.01f) << "redo and undo applied nothing there";

    processor.pushUndoSnapshot();
    EXPECT_EQ (processor.history.size(), 1u + 1u) << "the next push on the message thread records the sound";
    EXPECT_NEAR (freqOfEntry (processor, 1), 700.0f, 0.01f);
}

TEST (UndoHistory, UndoBringsBackSourcesAndRangesButNotTheNameOrAmount)
{
    StateTestProcessor processor;
    processor.setPresetName ("Before");
    processor.performUndoable ([&] {
        processor.setLayerSource ("frozen:1");
        processor.setVaryRange (0, 0.4f);
        processor.setPresetName ("After");
    });
    // Written straight to the state tree after the step, so the recorded entry does not hold it.
    processor.parameters.state.setProperty ("randomAmount", 0.9, nullptr);

    // Undo restores the layer source and vary range from entry 0, while the name and randomAmount
    // keep their later values.
    processor.undo();

    EXPECT_EQ (processor.getLayerSource(), "builtin:0");
    EXPECT_EQ (processor.getVaryRange (0), 0.0f);
    EXPECT_EQ (processor.getPresetName(), "After");
    EXPECT_DOUBLE_EQ ((double) processor.parameters.state.getProperty ("randomAmount"), 0.9);

    processor.redo();
    EXPECT_EQ (processor.getLayerSource(), "frozen:1");
    EXPECT_FLOAT_EQ (processor.getVaryRange (0), 0.4f);
}
} // namespace
