/*
 * Tests the parameter-bound button and choice box against a LayoutProcessor built from a small
 * layout of one bool and one three-way choice. It checks their captions and help properties, and
 * how a click or a selection writes the parameter, with gestures counted by ProcessorEvents. It
 * also checks how host changes flow back, what an unknown parameter id gives, and where
 * ParamChoice places its label and box at several heights.
 */
#include "editors/framework/controls/ParamButton.h"
#include "editors/framework/controls/ParamChoice.h"

#include "tests/support/LayoutProcessor.h"
#include "tests/support/ProcessorEvents.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::LayoutProcessor;

// The layout every test uses: a switch whose long name shows the cut to 32 characters, and a
// choice of three filter types that starts at LP.
juce::AudioProcessorValueTreeState::ParameterLayout switchAndChoice()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "t1_rnd", 1 },
                                                            "Random start of every note on the first layer", false));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "ftype", 1 }, "Filter Type",
                                                              juce::StringArray { "LP", "BP", "HP" }, 0));
    return layout;
}

// The help texts are read back from the component's named properties.
juce::String helpName (const juce::Component& c) { return c.getProperties()["twHelpName"].toString(); }
juce::String helpSentence (const juce::Component& c) { return c.getProperties()["twHelpText"].toString(); }

TEST (ParamButton, TogglesItsParameterWithOneGesturePerClick)
{
    LayoutProcessor processor (switchAndChoice());
    testsupport::ProcessorEvents events (processor);
    ambient::ParamButton button (processor, "t1_rnd", {});
    EXPECT_EQ (button.getButtonText(), "Random start of every note on th") << "the name is cut to 32 characters";
    EXPECT_EQ (helpName (button), button.getButtonText());
    EXPECT_EQ (helpSentence (button), "Start each note at a random point of the source");

    button.triggerClick();
    // Runs the message loop briefly, so anything the click posts is delivered before the checks.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_FLOAT_EQ (processor.getParameter ("t1_rnd")->getValue(), 1.0f);
    EXPECT_EQ (events.gestureBegins.size(), 1u);
    EXPECT_EQ (events.gestureEnds.size(), 1u);

    processor.getParameter ("t1_rnd")->setValueNotifyingHost (0.0f);
    EXPECT_FALSE (button.getToggleState()) << "the button follows the parameter";
}

TEST (ParamButton, AnUnknownIdGivesAButtonThatWritesNothing)
{
    LayoutProcessor processor (switchAndChoice());
    // With no parameter to bind, the given text becomes the caption, and a toggle must leave the
    // real switch at its default.
    ambient::ParamButton button (processor, "missing", "Power");
    EXPECT_EQ (button.getButtonText(), "Power");
    button.setToggleState (true, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.getParameter ("t1_rnd")->getValue(), 0.0f);
}

TEST (ParamChoice, ShowsAndSetsTheChoiceUnderItsCaption)
{
    LayoutProcessor processor (switchAndChoice());
    ambient::ParamChoice choice (processor, "ftype", {});
    EXPECT_EQ (choice.label.getText(), "Filter Type");
    EXPECT_EQ (choice.label.findColour (juce::Label::textColourId).getARGB(), 0xffa09689u);
    EXPECT_EQ (helpName (choice), "Filter Type");
    EXPECT_EQ (helpSentence (choice), "Filter type: low-pass, band-pass or high-pass");
    ASSERT_EQ (choice.box.getNumItems(), 3);
    // Item ids start at 1 for choice index 0, because a combo box reserves id 0 for no selection.
    EXPECT_EQ (choice.box.getItemId (0), 1);
    EXPECT_EQ (choice.box.getItemText (2), "HP");
    EXPECT_EQ (choice.box.getSelectedId(), 1);

    // A normalised 1.0 is the last choice, HP, which is id 3; going the other way, id 2 writes BP.
    processor.getParameter ("ftype")->setValueNotifyingHost (1.0f);
    EXPECT_EQ (choice.box.getSelectedId(), 3);
    choice.box.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (processor.getParameter ("ftype")->getCurrentValueAsText(), "BP");
}

TEST (ParamChoice, AnUnknownIdGivesAnEmptyBoxUnderTheLabel)
{
    LayoutProcessor processor (switchAndChoice());
    ambient::ParamChoice choice (processor, "missing", "Shape");
    EXPECT_EQ (choice.label.getText(), "Shape");
    EXPECT_EQ (choice.box.getNumItems(), 0);
    // Sizing an empty choice runs its layout with no items; the test only needs that not to fail.
    choice.setSize (90, 54);
}

TEST (ParamChoice, CaptionOnTopAndTheBoxCentredBelow)
{
    LayoutProcessor processor (switchAndChoice());
    ambient::ParamChoice choice (processor, "ftype", "Type");
    // At height 100 the label is 20 high, and the 32-high box is centred in the 80 that remain,
    // with its top at 20 + (80 - 32) / 2 = 44. Both shrink as the height shrinks, and at 8 the
    // label takes all of it and leaves the box none.
    const struct { int height; juce::Rectangle<int> label, box; } cases[] = {
        { 100, { 0, 0, 94, 20 }, { 0, 44, 94, 32 } },
        { 54, { 0, 0, 94, 18 }, { 0, 22, 94, 28 } },
        { 30, { 0, 0, 94, 12 }, { 0, 12, 94, 18 } },
        { 8, { 0, 0, 94, 8 }, { 0, 8, 94, 0 } },
    };
    for (const auto& c : cases)
    {
        choice.setSize (94, c.height);
        EXPECT_EQ (choice.label.getBounds(), c.label) << c.height;
        EXPECT_EQ (choice.box.getBounds(), c.box) << c.height;
    }
}
} // namespace
