/*
 * Tests ChoiceButtons, a row of joined toggle buttons that either acts as one choice or as
 * independent toggles. The helpers click a child button, deliver posted messages, and read the lit
 * state as a string of 0s and 1s. FilterType hosts a three-way choice parameter and counts the
 * gesture starts and ends it is sent. An attached strip shows the parameter's value, follows
 * changes made on other threads once messages are delivered, and sets the parameter in one gesture
 * per click.
 */
#include "toolkit/buttons/ChoiceButtons.h"

#include "tests/support/ParameterHost.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <thread>

namespace choiceButtonsTest
{
void pumpMessages()
{
    // Parameter changes from other threads and click callbacks reach the strip through the message
    // queue, so checks made before delivery would see the old state.
    EXPECT_TRUE (testsupport::deliverPostedMessages());
}

juce::Button& buttonOf (tw::ChoiceButtons& strip, int index)
{
    // The strip's children, in order, are its buttons.
    return *dynamic_cast<juce::Button*> (strip.getChildComponent (index));
}

/** Clicks a button as the user does (JUCE toggles it, then calls back) and delivers the click. */
void click (tw::ChoiceButtons& strip, int index)
{
    buttonOf (strip, index).triggerClick();
    pumpMessages();
}

juce::String lit (tw::ChoiceButtons& strip)
{
    // The result reads left to right; for example, the middle button lit gives "010".
    juce::String shown;
    for (int i = 0; i < strip.getNumChildComponents(); ++i)
        shown << (buttonOf (strip, i).getToggleState() ? "1" : "0");
    return shown;
}

/** A processor with the filter-type choice, counting its change gestures. */
struct FilterType : juce::AudioProcessorParameter::Listener
{
    FilterType()
    {
        // The choice starts at index 2, HP.
        host.addParameter (parameter = new juce::AudioParameterChoice (juce::ParameterID ("ftype", 1), "Filter Type",
                                                                        juce::StringArray { "LP", "BP", "HP" }, 2));
        parameter->addListener (this);
    }
    ~FilterType() override { parameter->removeListener (this); }

    void parameterValueChanged (int, float) override {}
    // Starts and ends are counted separately so a test can see that each start has its end.
    void parameterGestureChanged (int, bool starting) override { (starting ? begun : ended)++; }

    testsupport::ParameterHost host;
    juce::AudioParameterChoice* parameter = nullptr;
    int begun = 0, ended = 0;
};

TEST (ChoiceButtons, ANormalStripStartsOnTheFirstChoiceAndAnIndependentOneOnNone)
{
    tw::ChoiceButtons normal ({ "LP", "BP", "HP" }, false), independent ({ "A", "B" }, true), none ({}, false);
    EXPECT_EQ (lit (normal), "100");
    // A normal strip keeps the selected index in the twChoiceValue property; an independent strip
    // has no such property.
    EXPECT_EQ ((int) normal.getProperties()["twChoiceValue"], 0);
    EXPECT_EQ (lit (independent), "00");
    EXPECT_FALSE (independent.getProperties().contains ("twChoiceValue"));
    EXPECT_EQ (none.getNumChildComponents(), 0);
    // Laying out a strip with no buttons must not fail.
    none.setSize (100, 20);

    // Joined as one piece, in the compact choice style.
    EXPECT_EQ (buttonOf (normal, 0).getConnectedEdgeFlags(), juce::Button::ConnectedOnRight);
    EXPECT_EQ (buttonOf (normal, 1).getConnectedEdgeFlags(), juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    EXPECT_EQ (buttonOf (normal, 2).getConnectedEdgeFlags(), juce::Button::ConnectedOnLeft);
    EXPECT_TRUE ((bool) buttonOf (normal, 1).getProperties()["twCompactChoice"]);

    // 7 is past the three buttons.
    normal.setSelected (7);
    EXPECT_EQ (lit (normal), "000") << "an index outside the buttons lights none";
}

TEST (ChoiceButtons, ButtonsShareTheWidthWithoutGaps)
{
    tw::ChoiceButtons strip ({ "LP", "BP", "HP" }, false);
    strip.setSize (100, 24);
    // Edges fall at 100 × i / 3 rounded: 0, 33, 67, 100. The middle button takes the spare pixel,
    // width 34.
    const juce::Rectangle<int> expected[] = { { 0, 0, 33, 24 }, { 33, 0, 34, 24 }, { 67, 0, 33, 24 } };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (buttonOf (strip, i).getBounds(), expected[i]) << i;
}

TEST (ChoiceButtons, AnAttachedStripFollowsItsParameterFromAnyThread)
{
    FilterType filter;
    tw::ChoiceButtons strip ({ "LP", "BP", "HP" }, false);
    // Before attach there is no preview for any id.
    EXPECT_FALSE (strip.previewValue ("ftype").has_value());

    strip.attach (*filter.parameter, {});
    EXPECT_EQ (lit (strip), "001") << "the parameter's value at once";
    // Once attached, the preview is the parameter's choice index whatever id is asked for.
    EXPECT_EQ (strip.previewValue ("anything"), 2.0f);
    EXPECT_EQ (strip.getProperties()["twParameterID"].toString(), "ftype");
    EXPECT_EQ (strip.getProperties()["twLayoutCell"].toString(), "ftype") << "an empty cell is the parameter's";

    std::thread automation ([&] { filter.parameter->setValueNotifyingHost (filter.parameter->convertTo0to1 (1.0f)); });
    automation.join();
    pumpMessages();
    EXPECT_EQ (lit (strip), "010");
    EXPECT_EQ ((int) strip.getProperties()["twChoiceValue"], 1);

    // Attaching the same parameter again keeps the value and replaces only the cell name.
    strip.attach (*filter.parameter, "filter-type");
    EXPECT_EQ (strip.getProperties()["twLayoutCell"].toString(), "filter-type");
    EXPECT_EQ (filter.begun + filter.ended, 0) << "showing a value sends no gesture";
}

TEST (ChoiceButtons, AClickSetsTheParameterAsOneGestureAndTheLitButtonSendsNone)
{
    FilterType filter;
    tw::ChoiceButtons strip ({ "LP", "BP", "HP" }, false);
    strip.attach (*filter.parameter, "ftype");
    std::vector<std::pair<int, bool>> reported;
    strip.onChange = [&] (int index, bool on) { reported.emplace_back (index, on); };

    // The click moves the parameter from 2 to 1 inside one begin/end pair.
    click (strip, 1);
    EXPECT_EQ (filter.parameter->getIndex(), 1);
    EXPECT_EQ (lit (strip), "010");
    EXPECT_EQ (filter.begun, 1);
    EXPECT_EQ (filter.ended, 1);

    click (strip, 1);
    EXPECT_EQ (lit (strip), "010") << "the lit button stays lit";
    EXPECT_EQ (filter.begun, 1) << "and sends no gesture";
    EXPECT_EQ (filter.ended, 1);

    click (strip, 0);
    EXPECT_EQ (filter.parameter->getIndex(), 0);
    EXPECT_EQ (filter.begun, 2);
    EXPECT_EQ (reported, (std::vector<std::pair<int, bool>> { { 1, true }, { 1, true }, { 0, true } }));
}

TEST (ChoiceButtons, IndependentButtonsToggleAndOnlyReport)
{
    tw::ChoiceButtons strip ({ "A", "B", "C" }, true);
    std::vector<std::pair<int, bool>> reported;
    strip.onChange = [&] (int index, bool on) { reported.emplace_back (index, on); };

    click (strip, 2);
    click (strip, 0);
    click (strip, 2);
    // Each click flips only its own button, and the call reports the new state.
    EXPECT_EQ (reported, (std::vector<std::pair<int, bool>> { { 2, true }, { 0, true }, { 2, false } }));
    EXPECT_EQ (lit (strip), "100");
    EXPECT_FALSE (strip.getProperties().contains ("twChoiceValue"));
}
} // namespace choiceButtonsTest
