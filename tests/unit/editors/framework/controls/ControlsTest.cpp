/*
 * Checks the parameter controls Knob, ParamButton and ParamChoice against a LayoutProcessor built
 * from small parameter layouts. Each test builds a control from a processor, a parameter id and an
 * optional caption, then reads its caption, help properties and child bounds, or drives it with
 * synthetic mouse events and parameter writes. Support objects count gesture begins and ends,
 * history entries and change messages, so a test can check that a click or drag is exactly one
 * undoable step. Unknown ids must give controls that show their caption and write nothing.
 */
#include "editors/framework/controls/Knob.h"
#include "editors/framework/controls/ParamButton.h"
#include "editors/framework/controls/ParamChoice.h"

#include "tests/support/AssertionLog.h"
#include "tests/support/ChangeCounter.h"
#include "tests/support/HeldKeys.h"
#include "tests/support/LayoutProcessor.h"
#include "tests/support/Pixels.h"
#include "tests/support/ProcessorEvents.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::LayoutProcessor;

// A bool whose name runs past 32 characters, and a three-way choice that starts at LP.
juce::AudioProcessorValueTreeState::ParameterLayout switchAndChoice()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "t1_rnd", 1 },
                                                            "Random start of every note on the first layer", false));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "ftype", 1 }, "Filter Type",
                                                              juce::StringArray { "LP", "BP", "HP" }, 0));
    return layout;
}

// Read the help name and help sentence that controls keep as component properties.
juce::String helpName (const juce::Component& c) { return c.getProperties()["twHelpName"].toString(); }
juce::String helpSentence (const juce::Component& c) { return c.getProperties()["twHelpText"].toString(); }

/** A long-named cutoff, which takes a VARY range, and a switch, which does not. */
juce::AudioProcessorValueTreeState::ParameterLayout cutoffAndSwitch()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "cutoff", 1 },
                                                             "Cutoff frequency of the low-pass filter",
                                                             juce::NormalisableRange<float> (20.0f, 20000.0f), 1000.0f));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "t1_rnd", 1 }, "Random Start", false));
    return layout;
}

// Returns the knob's shown VARY range, or -1 when the slider has no twVaryRange property.
double shownRange (const ambient::Knob& knob)
{
    return (double) knob.slider.getProperties().getWithDefault ("twVaryRange", -1.0);
}

TEST (Knob, CaptionAndHelpComeFromTheParameterAndOnlyVaryKnobsMentionAltDrag)
{
    LayoutProcessor processor (cutoffAndSwitch());
    // With no caption given, the caption is the parameter name cut to 32 characters, and the
    // label, slider name and help name all use it.
    ambient::Knob cutoff (processor, "cutoff", {});
    EXPECT_EQ (cutoff.caption, "Cutoff frequency of the low-pass") << "the name is cut to 32 characters";
    EXPECT_EQ (cutoff.captionLabel.getText(), cutoff.caption);
    EXPECT_EQ (cutoff.slider.getName(), cutoff.caption);
    EXPECT_EQ (helpName (cutoff), cutoff.caption);
    // Only a knob that takes a VARY range mentions Alt+drag in its help.
    EXPECT_EQ (helpSentence (cutoff), "Filter cutoff frequency (Alt+drag: random range)");

    ambient::Knob random (processor, "t1_rnd", "Random");
    EXPECT_EQ (random.caption, "Random");
    EXPECT_EQ (helpSentence (random), "Start each note at a random point of the source");
    EXPECT_FALSE (random.slider.canEditRange()) << "a switch takes no VARY range";

    // An unknown id still gives a knob with the given caption; moving it must leave the real
    // parameters at their defaults.
    ambient::Knob missing (processor, "nope", "Level");
    EXPECT_EQ (missing.caption, "Level");
    missing.slider.setValue (0.7, juce::sendNotificationSync); // moves freely, writes nothing
    EXPECT_FLOAT_EQ (processor.getParameter ("cutoff")->getValue(), processor.getParameter ("cutoff")->getDefaultValue());
}

TEST (Knob, WritesItsParameterAndChoosesWhatItsCaptionShows)
{
    LayoutProcessor processor (cutoffAndSwitch());
    ambient::Knob knob (processor, "cutoff", {});
    auto* cutoff = processor.getParameter ("cutoff");
    // Writing 5000 through the slider lands within 0.5 of 5000 in real units, and a double-click
    // returns to the 1000 default.
    knob.slider.setValue (5000.0, juce::sendNotificationSync);
    EXPECT_NEAR (cutoff->convertFrom0to1 (cutoff->getValue()), 5000.0f, 0.5f);
    EXPECT_DOUBLE_EQ (knob.slider.getDoubleClickReturnValue(), 1000.0);

    using Text = ambient::Knob::Text;
    // Range dragging alone shows the vary text; otherwise the caption shows unless the knob is
    // hovered, and then rangeInspected picks the vary text over the value.
    const struct { bool rangeDragging, hovered, rangeInspected; Text shown; } cases[] = {
        { false, false, false, Text::caption },
        { false, false, true, Text::caption }, // Alt alone, off the knob
        { false, true, false, Text::value },
        { false, true, true, Text::vary },
        { true, false, false, Text::vary },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ambient::Knob::textFor (c.rangeDragging, c.hovered, c.rangeInspected), c.shown)
            << c.rangeDragging << c.hovered << c.rangeInspected;
}

// Alt and a drag of 80 pixels up from a range of 0.1 set 0.3: the sound before the drag and the
// sound after it are history entries, so that one undo takes the whole drag back.
TEST (Knob, ARangeDragIsOneUndoableStepWithOneChangeMessage)
{
    LayoutProcessor processor (cutoffAndSwitch());
    // cutoff must have a VARY slot; its range starts at 0.1.
    const auto index = processor.vary.indexOf ("cutoff");
    ASSERT_GE (index, 0);
    processor.setVaryRange (index, 0.1f);

    ambient::Knob knob (processor, "cutoff", {});
    knob.setSize (60, 100);
    // Counts the processor's change messages, to show the whole drag sends one.
    testsupport::ChangeCounter changes (processor);
    {
        testsupport::HeldKeys alt (juce::ModifierKeys::altModifier);
        // The pointer goes from y 200 to 120, 80 pixels up; with the range going from 0.1 to 0.3,
        // that is 0.0025 per pixel.
        const juce::Point<float> down (30.0f, 200.0f), up (30.0f, 120.0f);
        // The press alone already records the sound before the drag.
        knob.slider.mouseDown (testsupport::mouseAt (knob.slider, down, down));
        EXPECT_EQ (processor.history.size(), 1u) << "the sound before the drag";
        knob.slider.mouseDrag (testsupport::mouseAt (knob.slider, up, down, 1, true));
        // The caption is refreshed by hand before it is read mid-drag.
        knob.refreshCaption();
        EXPECT_EQ (knob.captionLabel.getText(), juce::String::fromUTF8 ("Vary \xc2\xb1" "30 %"));
        knob.slider.mouseUp (testsupport::mouseAt (knob.slider, up, down, 1, true));
    }

    EXPECT_NEAR (processor.getVaryRange (index), 0.3f, 1e-5f);
    ASSERT_EQ (processor.history.size(), 2u) << "the sound before the drag and after it";
    // historyIndex 1 points at the entry after the drag, so one undo goes back to entry 0 and
    // range 0.1.
    EXPECT_EQ (processor.historyIndex, 1);
    EXPECT_EQ (changes.pumped(), 1);
    EXPECT_EQ (knob.captionLabel.getText(), knob.caption) << "the caption comes back when the drag ends";

    processor.undo();
    EXPECT_NEAR (processor.getVaryRange (index), 0.1f, 1e-5f);
}

// A host may close the editor, or destroy the instance, while a button is still held on a knob
// (a key shortcut, the project closed): the knob goes without its mouse-up. A press of either
// button begins the value's gesture (JUCE's slider drags on a right press as well), and the knob
// ends it as it goes. An Alt+drag edits the range and tells the host nothing; cut short, it
// still undoes in one step, to the range before it. JUCE (in a debug build) asserts when a
// parameter goes with its gesture still open.
TEST (Knob, DeletedWhileItsButtonIsHeldItEndsTheGestureItBegan)
{
    // Each press gives its modifier keys, mouse button, how many gestures it should begin and the
    // range it should leave. Alt+left begins none and drags 40 pixels up, so the range goes from
    // 0.1 to 0.2 at 0.0025 per pixel.
    const struct { const char* press; int keys, button; size_t gestures; float range; } presses[] = {
        { "left", 0, juce::ModifierKeys::leftButtonModifier, 1, 0.1f },
        { "right", 0, juce::ModifierKeys::rightButtonModifier, 1, 0.1f },
        { "Alt+left", juce::ModifierKeys::altModifier, juce::ModifierKeys::leftButtonModifier, 0, 0.2f },
    };
    for (const auto& p : presses)
    {
        SCOPED_TRACE (p.press);
        // Collects JUCE assertions over the whole case, including the processor's destruction at
        // the end of the inner scope.
        const testsupport::AssertionLog log;
        {
            LayoutProcessor processor (cutoffAndSwitch());
            const auto index = processor.vary.indexOf ("cutoff");
            processor.setVaryRange (index, 0.1f);
            testsupport::ProcessorEvents events (processor);
            {
                // The knob lives in its own scope so that it is destroyed with the button still
                // down and no mouseUp sent.
                ambient::Knob knob (processor, "cutoff", {});
                knob.setSize (60, 100);
                const testsupport::HeldKeys keys (p.keys);
                const juce::Point<float> down (30.0f, 50.0f), up (30.0f, 10.0f);
                knob.slider.mouseDown (testsupport::mouseAt (knob.slider, down, down, 1, false, p.button));
                knob.slider.mouseDrag (testsupport::mouseAt (knob.slider, up, down, 1, true, p.button));
                EXPECT_EQ (events.gestureBegins.size(), p.gestures);
                EXPECT_TRUE (events.gestureEnds.empty());
            }
            // Destroying the knob must end exactly the gestures its press began.
            EXPECT_EQ (events.gestureEnds, events.gestureBegins);

            EXPECT_NEAR (processor.getVaryRange (index), p.range, 1e-5f);
            // Even a cut-short drag undoes in one step, back to 0.1.
            processor.undo();
            EXPECT_NEAR (processor.getVaryRange (index), 0.1f, 1e-5f);
        }
        // Read after the processor is gone, so an assertion raised by a parameter destroyed with
        // its gesture still open would show here.
        EXPECT_EQ (log.assertions(), juce::String());
    }
}

// A range changed elsewhere (here an undo) reaches the knob's ring on its own refresh; a knob
// whose parameter takes no range has no refresh and shows none.
TEST (Knob, AVaryKnobShowsARangeSetElsewhereWithinItsRefresh)
{
    LayoutProcessor processor (cutoffAndSwitch());
    ambient::Knob cutoff (processor, "cutoff", {});
    ambient::Knob random (processor, "t1_rnd", {});
    // The range is set on the processor, not through either knob.
    processor.setVaryRange (processor.vary.indexOf ("cutoff"), 0.25f);

    // The ring's property is updated only on the knob's own refresh, so the test waits for it.
    EXPECT_TRUE (testsupport::waitUntil ([&] { return shownRange (cutoff) == 0.25; }));
    EXPECT_DOUBLE_EQ (shownRange (cutoff), 0.25);
    // The switch knob never gets the property, so shownRange reports -1.
    EXPECT_DOUBLE_EQ (shownRange (random), -1.0);
}

TEST (Knob, LaysOutByItsLabelOrByItsRole)
{
    LayoutProcessor processor (cutoffAndSwitch());
    ambient::Knob knob (processor, "cutoff", {});
    knob.setSize (60, 100);
    // Role 0 at 60 x 100: the caption takes the bottom 14 pixels, and the dial is a 60-pixel
    // square at y 24.
    EXPECT_EQ (knob.captionLabel.getBounds(), juce::Rectangle<int> (0, 86, 60, 14));
    EXPECT_EQ (knob.slider.getBounds(), juce::Rectangle<int> (0, 24, 60, 60));

    // Role 1 hides the caption and sets the slider's twKnobRole; at 84 x 90 the dial is 46 pixels
    // square, and at twice that size every figure doubles.
    knob.setRole (1);
    knob.setSize (84, 90);
    EXPECT_EQ (knob.slider.getBounds(), juce::Rectangle<int> (19, 4, 46, 46));
    EXPECT_FALSE (knob.captionLabel.isVisible());
    EXPECT_EQ ((int) knob.slider.getProperties()["twKnobRole"], 1);
    knob.setSize (168, 180);
    EXPECT_EQ (knob.slider.getBounds(), juce::Rectangle<int> (38, 8, 92, 92));
}

// A live ring repaints a knob's dial alone, and the knob then leaves its texts out: whatever band
// of it is repainted, the band shows what the whole knob shows there.
TEST (Knob, PaintedInABandItShowsThereWhatItShowsWhole)
{
    LayoutProcessor processor (cutoffAndSwitch());
    // Every role at three scales, comparing each 3-row band painted alone with the same rows of a
    // whole paint.
    for (const int role : { 0, 1, 2 })
        for (const float scale : { 0.6f, 1.0f, 2.0f })
        {
            ambient::Knob knob (processor, "cutoff", {});
            knob.setRole (role);
            const auto m = tw::knobMetrics (role);
            knob.setSize (juce::roundToInt (m.cellWidth * scale), juce::roundToInt (m.cellHeight * scale));
            const auto w = knob.getWidth(), h = knob.getHeight();
            const auto paintWithin = [&] (juce::Rectangle<int> band)
            {
                return testsupport::paintImage (w, h, [&] (juce::Graphics& g) {
                    // Clipping to the band gives a paint that covers only that region, as a
                    // partial repaint does.
                    g.reduceClipRegion (band);
                    knob.paintEntireComponent (g, true);
                });
            };
            const auto whole = paintWithin (knob.getLocalBounds());
            for (int top = 0; top < h; top += 3)
            {
                const juce::Rectangle<int> band (0, top, w, 3);
                const auto part = paintWithin (band);
                // Only the band's pixels are compared, since the partial paint leaves everything
                // outside it blank.
                EXPECT_TRUE (testsupport::samePixels (part.getClippedImage (band).createCopy(), whole.getClippedImage (band).createCopy()))
                    << "role " << role << " at " << scale << ", rows from " << top;
            }
        }
}

// In a generic editor's cell (94 x 112) the caption is 0.86 of a seventh of the height; a name
// too long for the width gives up at most a quarter of that before the label squeezes it.
TEST (Knob, ALongCaptionShrinksToFitItsWidth)
{
    LayoutProcessor processor (cutoffAndSwitch());
    ambient::Knob shortName (processor, "cutoff", "Cutoff");
    ambient::Knob longName (processor, "cutoff", {});
    shortName.setSize (94, 112);
    longName.setSize (94, 112);
    // Short name: 0.86 x 112 / 7 = 13.76; the long name gets 0.75 of that, 10.32.
    EXPECT_NEAR (shortName.captionLabel.getFont().getHeight(), 0.86f * 16.0f, 1e-4f);
    EXPECT_NEAR (longName.captionLabel.getFont().getHeight(), 0.75f * 0.86f * 16.0f, 1e-4f);
}

TEST (ParamButton, TogglesItsParameterWithOneGesturePerClick)
{
    LayoutProcessor processor (switchAndChoice());
    testsupport::ProcessorEvents events (processor);
    // With no caption, the button text is the parameter name cut to 32 characters.
    ambient::ParamButton button (processor, "t1_rnd", {});
    EXPECT_EQ (button.getButtonText(), "Random start of every note on th") << "the name is cut to 32 characters";
    EXPECT_EQ (helpName (button), button.getButtonText());
    EXPECT_EQ (helpSentence (button), "Start each note at a random point of the source");

    // triggerClick posts its click, so messages are delivered before the state is read; one click
    // must make one gesture begin and one end.
    button.triggerClick();
    ASSERT_TRUE (testsupport::deliverPostedMessages());
    EXPECT_TRUE (button.getToggleState());
    EXPECT_FLOAT_EQ (processor.getParameter ("t1_rnd")->getValue(), 1.0f);
    EXPECT_EQ (events.gestureBegins.size(), 1u);
    EXPECT_EQ (events.gestureEnds.size(), 1u);

    // The button follows a write to its parameter that does not come from the button itself.
    processor.getParameter ("t1_rnd")->setValueNotifyingHost (0.0f);
    EXPECT_FALSE (button.getToggleState()) << "the button follows the parameter";
}

TEST (ParamButton, AnUnknownIdGivesAButtonThatWritesNothing)
{
    LayoutProcessor processor (switchAndChoice());
    ambient::ParamButton button (processor, "missing", "Power");
    EXPECT_EQ (button.getButtonText(), "Power");
    // Toggling a button with an unknown id leaves t1_rnd at 0.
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
    // Item ids start at 1, so choice index i has id i + 1, and the default LP is id 1.
    EXPECT_EQ (choice.box.getItemId (0), 1);
    EXPECT_EQ (choice.box.getItemText (2), "HP");
    EXPECT_EQ (choice.box.getSelectedId(), 1);

    // A normalised 1.0 selects the last choice, HP, id 3; selecting id 2 writes BP back.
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
    // Resizing a box with no items must still lay out.
    choice.setSize (90, 54);
}

TEST (ParamChoice, CaptionOnTopAndTheBoxCentredBelow)
{
    LayoutProcessor processor (switchAndChoice());
    ambient::ParamChoice choice (processor, "ftype", "Type");
    // The label's height depends on the control's height, and the box is centred in the rest: at
    // 100 the label is 20 and the 32-high box sits at 20 + (80 - 32) / 2 = 44; at 8 the label
    // takes everything and the box gets zero height.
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

    // In a window at twice its design size the caption's limits double too.
    choice.scale = 2.0f;
    // At scale 2 and 188 x 108 the label is 36 and the 57-high box sits at 36 + (72 - 57) / 2 =
    // 43.5, placed at 43.
    choice.setSize (188, 108);
    EXPECT_EQ (choice.label.getBounds(), juce::Rectangle<int> (0, 0, 188, 36));
    EXPECT_EQ (choice.box.getBounds(), juce::Rectangle<int> (0, 43, 188, 57));
}
} // namespace
