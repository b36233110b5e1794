/*
 * Checks how an ambient::RandomBar follows a TestProcessor. The processor holds the undo history
 * and the random amount, and the bar reads them in three ways: through refresh, through its
 * timer's poll, and through posted change messages. The tests check when the undo and redo buttons
 * are enabled, how a typed amount is clamped, that the slider works in percent, and where each
 * part is placed in the slider layout and in the label layout that useLayout switches to.
 */
#include "editors/framework/header/RandomBar.h"

#include "tests/support/TestProcessor.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using testsupport::TestProcessor;

// Runs the posted messages and fails the test if they were not all delivered. The button clicks
// below reach the bar this way, so enabled states are only checked after it.
void deliverChangeMessages()
{
    EXPECT_TRUE (testsupport::deliverPostedMessages());
}

TEST (RandomBar, UndoAndRedoAreEnabledExactlyWhenThereIsSomewhereToGo)
{
    TestProcessor processor;
    ambient::RandomBar bar (processor);
    EXPECT_FALSE (bar.undoButton.isEnabled());
    EXPECT_FALSE (bar.redoButton.isEnabled());

    // With no snapshot yet, moving a knob leaves undo disabled.
    processor.getParameter ("freq")->setValueNotifyingHost (0.8f);
    bar.refresh();
    EXPECT_FALSE (bar.undoButton.isEnabled()) << "an empty history has nothing to go back to";

    processor.pushUndoSnapshot(); // the history's one entry is the current sound
    bar.refresh();
    EXPECT_FALSE (bar.undoButton.isEnabled()) << "the sound has not moved off the only entry";

    // A knob turn sends no change message; the bar's poll sees it.
    processor.getParameter ("freq")->setValueNotifyingHost (0.9f);
    bar.refresh();
    EXPECT_TRUE (bar.undoButton.isEnabled());

    // A random step becomes the newest entry, so undo has somewhere to go and redo has nothing
    // ahead of it.
    bar.randomButton.onClick();
    deliverChangeMessages();
    EXPECT_TRUE (bar.undoButton.isEnabled());
    EXPECT_FALSE (bar.redoButton.isEnabled());

    bar.undoButton.onClick();
    deliverChangeMessages();
    EXPECT_TRUE (bar.redoButton.isEnabled());

    // Redo returns to the newest entry, so redo is disabled again.
    bar.redoButton.onClick();
    deliverChangeMessages();
    EXPECT_FALSE (bar.redoButton.isEnabled());
}

// A knob turned while the history holds one entry sends no change message: only the poll shows
// that undo has become possible, and the amount set from elsewhere.
TEST (RandomBar, ThePollEveryQuarterSecondCatchesChangesThatSendNoMessage)
{
    TestProcessor processor;
    ambient::RandomBar bar (processor);
    bar.useLayout();
    // 250 ms is the quarter second the test name promises.
    EXPECT_EQ (bar.getTimerInterval(), 250);

    processor.pushUndoSnapshot();
    processor.getParameter ("freq")->setValueNotifyingHost (0.9f);
    processor.setRandomAmount (0.6f);
    // Neither the knob nor the amount has told the bar anything before the poll runs.
    ASSERT_FALSE (bar.undoButton.isEnabled());

    // One tick of the poll, called directly.
    bar.timerCallback();
    EXPECT_TRUE (bar.undoButton.isEnabled());
    // The amount 0.6 is shown as a whole percentage.
    EXPECT_EQ (bar.amountLabel.getText(), "60 %");
}

TEST (RandomBar, TypedAmountsAreLimitedAndANonFiniteOneKeepsTheAmount)
{
    TestProcessor processor;
    ambient::RandomBar bar (processor);
    bar.useLayout();
    // The amount starts at 0.3. With the label layout, the slider is hidden.
    EXPECT_EQ (bar.amountLabel.getText(), "30 %");
    EXPECT_FALSE (bar.amountSlider.isVisible());

    // Each case gives the typed text, the amount it should leave (0 to 1) and the text the label
    // shows afterwards. For example, "250" clamps to 1.0 and shows "100 %", while "abc" gives 0.
    const struct
    {
        const char* typed;
        float amount;
        const char* shown;
    } cases[] = {
        { "45 %", 0.45f, "45 %" },
        { "45", 0.45f, "45 %" },
        { "abc", 0.0f, "0 %" },
        { "250", 1.0f, "100 %" },
        { "-5", 0.0f, "0 %" },
        { "nan", 0.2f, "20 %" },
        { "inf %", 0.2f, "20 %" },
        { "-nan", 0.2f, "20 %" },
    };
    for (const auto& c : cases)
    {
        // The amount is reset to 0.2 before each case, so the non-finite cases can show that the
        // old amount was kept ("20 %").
        processor.setRandomAmount (0.2f);
        bar.amountLabel.setText (c.typed, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (processor.getRandomAmount(), c.amount) << c.typed;
        EXPECT_EQ (bar.amountLabel.getText(), juce::String (c.shown)) << c.typed;
        // Even for the nan and inf inputs, the value stored in the state tree must stay finite.
        EXPECT_TRUE (std::isfinite ((double) processor.parameters.state.getProperty ("randomAmount"))) << c.typed;
    }
}

TEST (RandomBar, SliderSetsTheAmountInPercent)
{
    TestProcessor processor;
    ambient::RandomBar bar (processor);
    // The slider reads the default 0.3 amount as 30.
    EXPECT_DOUBLE_EQ (bar.amountSlider.getValue(), 30.0);
    bar.amountSlider.setValue (45.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.getRandomAmount(), 0.45f);
}

TEST (RandomBar, PartsAreLaidOutBySliderOrByLabel)
{
    TestProcessor processor;
    ambient::RandomBar bar (processor);
    // In the slider layout at 230×22, undo and redo are 22-pixel squares, and the slider fills
    // from 128 to the right edge (128 + 102 = 230).
    bar.setSize (230, 22);
    EXPECT_EQ (bar.undoButton.getBounds(), juce::Rectangle<int> (0, 0, 22, 22));
    EXPECT_EQ (bar.redoButton.getBounds(), juce::Rectangle<int> (22, 0, 22, 22));
    EXPECT_EQ (bar.randomButton.getBounds(), juce::Rectangle<int> (55, 0, 66, 22));
    EXPECT_EQ (bar.amountSlider.getBounds(), juce::Rectangle<int> (128, 0, 102, 22));

    bar.useLayout();
    // In the label layout, doubling the size from 156×22 to 312×44 doubles every edge: 47 becomes
    // 94, 70 becomes 140, 120 becomes 240 and 36 becomes 72.
    bar.setSize (156, 22);
    EXPECT_EQ (bar.randomButton.getBounds(), juce::Rectangle<int> (47, 0, 70, 22));
    EXPECT_EQ (bar.amountLabel.getBounds(), juce::Rectangle<int> (120, 0, 36, 22));
    bar.setSize (312, 44);
    EXPECT_EQ (bar.randomButton.getBounds(), juce::Rectangle<int> (94, 0, 140, 44));
    EXPECT_EQ (bar.amountLabel.getBounds(), juce::Rectangle<int> (240, 0, 72, 44));
}
} // namespace
