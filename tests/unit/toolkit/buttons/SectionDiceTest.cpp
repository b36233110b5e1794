/*
 * Tests for tw::SectionDice. A DiceEditor fixture binds plain components to parameter ids with
 * bind and bindMany, then attaches the dice against a hand-built layout::Result. The tests check
 * which ids a section collects and in what order, which sections get a button, the button's help
 * properties and click, its placement at a scale, overrides, reattaching and destruction. The
 * fixture's attach callback stores the section and ids a click reports in dicedSection and diced.
 * The buttons exist only after attach.
 */
#include "toolkit/buttons/SectionDice.h"
#include "toolkit/layout/Binding.h"

#include <gtest/gtest.h>

namespace
{
using tw::layout::bind;
using tw::layout::bindMany;

/** An editor stand-in with three sections: one of knobs, one of a view and a pane title only,
    one without a dice; its controls are bound as the editors bind theirs. */
struct DiceEditor
{
    tw::layout::Result layout;
    juce::Component editor, panel, hiddenPane;
    juce::OwnedArray<juce::Component> controls;
    tw::SectionDice dice;
    juce::StringArray diced;
    juce::String dicedSection;

    DiceEditor()
    {
        // The voice section names "box-t1", whose box is bound with bindMany to two ids, and
        // "key_track", whose control sits under the hidden pane.
        layout.sections.push_back ({ "voice", "Voice", 0, 0, 300, 200, 200,
                                     { "glide", "vel_sens", "voices", "box-t1", "key_track" }, "voice$dice" });
        // Movement's cells hold no bound control, so it gets a button only when an override is
        // given.
        layout.sections.push_back ({ "movement", "Movement", 300, 0, 300, 200, 200, { "movement-trace", "layer-t1" },
                                     "movement$dice" });
        // An empty dice-cell name, so output never gets a button even though volume is bound.
        layout.sections.push_back ({ "output", "Output", 0, 200, 300, 100, 100, { "volume" }, "" });
        // Dice cells in unscaled coordinates: place(2.0f) doubles them, so 270, 3, 18, 18 becomes
        // 540, 6, 36, 36.
        layout.cells.push_back ({ "voice$dice", 270, 3, 18, 18, 3, 3, -1 });
        layout.cells.push_back ({ "movement$dice", 570, 3, 18, 18, 3, 3, -1 });

        editor.addAndMakeVisible (panel);
        // addChildComponent leaves the pane hidden, so key_track drops out whenever collection
        // skips hidden subtrees.
        editor.addChildComponent (hiddenPane);
        bindNew (editor, "glide", {});
        bindNew (panel, "vel_sens", {});                      // nested inside a panel
        bindNew (panel, "glide", {});                         // the same id twice
        bindNew (editor, "voices", {});
        bindNew (hiddenPane, "key_track", {});                // in a hidden subtree
        bindNew (editor, "volume", {});                       // a section without a dice
        bindNew (editor, "cutoff", {});                       // a cell of no section here

        // Both of the box's ids count for the voice section through the single cell "box-t1".
        auto& box = *controls.add (new juce::Component());
        bindMany (box, { "t1_start", "t1_len" }, "box-t1");
        editor.addAndMakeVisible (box);

        auto& loose = *controls.add (new juce::Component()); // an id but no cell: the id is the cell
        loose.getProperties().set ("twParameterID", "vel_sens");
        editor.addAndMakeVisible (loose);
    }

    // Each control is owned by the fixture's array and added visible. With the empty cell every
    // call here passes, the id itself is matched against the section's cells, which is how "glide"
    // lands in voice.
    void bindNew (juce::Component& parent, const juce::String& id, const juce::String& cell)
    {
        auto& control = *controls.add (new juce::Component());
        bind (control, id, cell);
        parent.addAndMakeVisible (control);
    }

    // The last argument becomes the help text of every button without an override, as the second
    // test reads back.
    void attach (tw::SectionDice::Wants wants = {}, tw::SectionDice::Overrides overrides = {})
    {
        dice.attach (editor, layout, std::move (wants),
                     [this] (const juce::String& section, const juce::StringArray& ids)
                     {
                         dicedSection = section;
                         diced = ids;
                     },
                     std::move (overrides), "Randomize only this section");
    }

    // Finds the button by its cell name in the dice's (name, button) pairs, or returns nullptr
    // when that cell got none.
    tw::IconButton* button (const juce::String& cell)
    {
        for (auto& [name, b] : dice.getButtons())
            if (name == cell)
                return b.get();
        return nullptr;
    }
};

// Each id appears once, at its first place in a depth-first walk: the panel's glide wins over the
// editor's, and the loose vel_sens adds nothing.
TEST (SectionDice, CollectsBoundIdsOncePerSectionInTreeOrder)
{
    DiceEditor e;
    e.attach();

    // The panel and the hidden pane are the editor's first children, so their controls come first.
    EXPECT_EQ (e.dice.collect ("voice", false),
               juce::StringArray ({ "vel_sens", "glide", "key_track", "voices", "t1_start", "t1_len" }))
        << e.dice.collect ("voice", false).joinIntoString (", ");
    // With true, collection leaves out key_track because its pane is not visible.
    EXPECT_EQ (e.dice.collect ("voice", true), juce::StringArray ({ "vel_sens", "glide", "voices", "t1_start", "t1_len" }))
        << "a hidden subtree is skipped";
    EXPECT_TRUE (e.dice.collect ("movement", false).isEmpty());
    EXPECT_TRUE (e.dice.collect ("nowhere", false).isEmpty());
}

TEST (SectionDice, OnlySectionsWithADiceCellAndParametersGetAButton)
{
    DiceEditor e;
    e.attach();

    // Only voice qualifies: movement has no bound ids and output has no dice cell.
    ASSERT_EQ (e.dice.getButtons().size(), 1u) << "views and pane titles alone, or no dice cell: no button";
    auto* voice = e.button ("voice$dice");
    ASSERT_NE (voice, nullptr);
    EXPECT_EQ (voice->getName(), "voice$dice");
    EXPECT_EQ (voice->kind, tw::IconButton::dice);
    EXPECT_EQ (voice->getParentComponent(), &e.editor);
    // The button is added after every other child, so it is painted in front of them.
    EXPECT_EQ (e.editor.getIndexOfChildComponent (voice), e.editor.getNumChildComponents() - 1) << "in front";
    EXPECT_TRUE (voice->isVisible());
    // The help name is "Random " followed by the section's title.
    EXPECT_EQ (voice->getProperties()["twHelpName"].toString(), "Random Voice");
    EXPECT_EQ (voice->getProperties()["twHelpText"].toString(), "Randomize only this section");

    voice->onClick();
    EXPECT_EQ (e.dicedSection, "voice");
    // A click collects only visible controls, so key_track is missing here although
    // collect("voice", false) includes it.
    EXPECT_EQ (e.diced, juce::StringArray ({ "vel_sens", "glide", "voices", "t1_start", "t1_len" }));

    e.dice.place (2.0f);
    EXPECT_EQ (voice->getBounds(), juce::Rectangle<int> (540, 6, 36, 36));
}

TEST (SectionDice, WantsFiltersAndHiddenControlsLeaveNothingToDice)
{
    DiceEditor e;
    // The wants predicate drops "voices" from the collected ids.
    e.attach ([] (const juce::String& id) { return id != "voices"; });
    EXPECT_EQ (e.dice.collect ("voice", false), juce::StringArray ({ "vel_sens", "glide", "key_track", "t1_start", "t1_len" }));

    // Hiding every control and the panel leaves no visible bound id, so the click never reaches
    // the callback.
    for (auto* control : e.controls)
        control->setVisible (false);
    e.panel.setVisible (false);

    e.button ("voice$dice")->onClick();
    EXPECT_TRUE (e.dicedSection.isEmpty()) << "every control hidden: the click does nothing";
}

TEST (SectionDice, OverridesGiveAButtonItsOwnTextAndActionAndReattachReplaces)
{
    DiceEditor e;
    int custom = 0;
    tw::SectionDice::Overrides overrides;
    // An override replaces both the help text and the click action for its section.
    overrides["movement"] = { "Dice the movement", [&] { ++custom; } };
    e.attach ({}, overrides);

    ASSERT_EQ (e.dice.getButtons().size(), 2u) << "an override needs no bound parameters";
    auto* movement = e.button ("movement$dice");
    ASSERT_NE (movement, nullptr);
    EXPECT_EQ (movement->getProperties()["twHelpText"].toString(), "Dice the movement");
    movement->onClick();
    EXPECT_EQ (custom, 1);
    // The override's action runs instead of the attach callback, so dicedSection stays empty.
    EXPECT_TRUE (e.dicedSection.isEmpty());

    const auto childrenBefore = e.editor.getNumChildComponents();
    // Reattaching with no overrides drops movement's button, so the editor loses one child.
    e.attach();
    EXPECT_EQ (e.dice.getButtons().size(), 1u);
    EXPECT_EQ (e.editor.getNumChildComponents(), childrenBefore - 1) << "the earlier buttons are gone from the editor";
}

// The layout is destroyed while the dice still lives, and destroying the dice afterwards must
// still remove its button.
TEST (SectionDice, TheResultMayGoBeforeTheDice)
{
    juce::Component editor;
    auto layout = std::make_unique<tw::layout::Result>();
    layout->sections.push_back ({ "fx", "FX", 0, 0, 100, 100, 100, { "sat" }, "fx$dice" });
    juce::Component knob;
    bind (knob, "sat", {});
    editor.addAndMakeVisible (knob);

    {
        tw::SectionDice dice;
        EXPECT_FALSE (dice.isAttached());
        dice.place (1.0f); // nothing to place yet
        // No wants, callback or overrides; fx still gets a button because "sat" is bound.
        dice.attach (editor, *layout, {}, {}, {}, "tip");
        EXPECT_EQ (editor.getNumChildComponents(), 2);
        dice.getButtons().front().second->onClick(); // no action set: nothing happens
        // Resetting the layout here means the dice's destructor runs with the layout already gone.
        layout.reset();
    }
    EXPECT_EQ (editor.getNumChildComponents(), 1) << "destroying the dice removes its buttons";
}
} // namespace
