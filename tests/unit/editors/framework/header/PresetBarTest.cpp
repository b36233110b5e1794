/*
 * Checks the preset bar against a test processor with Init and 21 programs, plus user presets
 * saved or deliberately damaged under a temporary home. The bar's list of entries (Init, the
 * programs, then user presets by category) drives stepping, the menu and its item ids; a load that
 * fails must leave the sound, undo history and name untouched, show a notice on the name button
 * and clear it by timer or by the next change. Later tests cover save-dialog results, name display
 * and the layout of the bar's parts.
 */
#include "editors/framework/header/PresetBar.h"

#include "framework/UserPresets.h"
#include "toolkit/style/Fonts.h"

#include "tests/support/ChangeCounter.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SystemPaths.h"
#include "tests/support/TestProcessor.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using testsupport::TestProcessor;

// Programs 1 to 21, each setting freq to 100 times its number, so each one is a distinct sound.
std::vector<ambient::BaseProcessor::Program> twentyOnePrograms()
{
    std::vector<ambient::BaseProcessor::Program> programs;
    for (int i = 1; i <= 21; ++i)
        programs.push_back ({ "Program " + juce::String (i), { { "freq", 100.0f * (float) i } } });
    return programs;
}

/** A processor with Init and 21 programs, and a bar on it, in a temporary home. */
struct PresetBarTest : ::testing::Test
{
    // The name is set back to Init after saving, so each test starts from the first entry whatever
    // it saved.
    void savePreset (const juce::String& name, const juce::String& category)
    {
        ASSERT_TRUE (processor.saveUserPreset (name, category)) << name;
        processor.setPresetName ("Init");
    }

    // A preset saved whole and then cut short, as a copy or a sync that stopped half-way leaves it.
    void saveDamagedPreset (const juce::String& name)
    {
        savePreset (name, "User");
        const auto file = ambient::presetsFolder().getChildFile (name + ".twpreset");
        const auto text = file.loadFileAsString();
        // Keeping only the first half of the file's text leaves a file the reader rejects, which
        // the next line confirms.
        ASSERT_TRUE (file.replaceWithText (text.substring (0, text.length() / 2))) << name;
        ASSERT_FALSE (ambient::readPresetFile (file).isValid()) << name;
    }

    testsupport::ScopedTemporaryHome home;
    // Built after the home member, so the presets folder it sees is the temporary one.
    TestProcessor processor { 0, twentyOnePrograms() };
    ambient::PresetBar bar { processor };
};

struct StepCase
{
    const char* from;
    int delta;
    const char* to;
};

// Each case sets the current name, steps once and expects the name landed on; a case's message
// shows where it began and by how much.
void expectSteps (TestProcessor& processor, ambient::PresetBar& bar, std::initializer_list<StepCase> cases)
{
    for (const auto& c : cases)
    {
        processor.setPresetName (c.from);
        bar.step (c.delta);
        EXPECT_EQ (processor.getPresetName(), juce::String (c.to)) << c.from << " " << c.delta;
    }
}

TEST_F (PresetBarTest, StepsThroughProgramsThenUserPresetsAndWrapsRound)
{
    expectSteps (processor, bar, {
        { "Init", +1, "Program 1" },
        { "Init", -1, "Program 21" },
        { "Program 21", +1, "Init" },
        { "Moved away", +1, "Program 1" },   // an unknown name steps from the first entry
        { "Moved away", -1, "Program 21" },
    });
    // Program indices count Init as 0, so Program 21 is program 21.
    EXPECT_EQ (processor.getCurrentProgram(), 21);

    // Category A sorts before User, so Pad comes before Zed in the step order, between Program 21
    // and the wrap to Init.
    savePreset ("Pad", "A");
    savePreset ("Zed", "User");
    expectSteps (processor, bar, {
        { "Init", -1, "Zed" },
        { "Program 21", +1, "Pad" },
        { "Pad", +1, "Zed" },
        { "Zed", +1, "Init" },
        { "Pad", -1, "Program 21" },
    });

    // A user preset named like a program: stepping starts from the program.
    savePreset ("Program 3", "User");
    expectSteps (processor, bar, { { "Program 3", +1, "Program 4" } });
}

// What the name button shows, with "!" in front of a notice.
juce::String shownName (const ambient::PresetBar& bar)
{
    // Finds the bar's NameButton among its children; the fallback text makes a missing button fail
    // visibly.
    for (auto* child : bar.getChildren())
        if (auto* button = dynamic_cast<const ambient::PresetBar::NameButton*> (child))
            return (button->showsNotice ? "!" : "") + button->getButtonText();
    return "(no name button)";
}

TEST_F (PresetBarTest, StepsPastPresetsThatFailToLoadInEitherDirection)
{
    savePreset ("A", "User");
    saveDamagedPreset ("B");
    savePreset ("C", "User");
    saveDamagedPreset ("Z");

    // B and Z are damaged: each step passes over them to the next entry that loads, wrapping at
    // either end.
    expectSteps (processor, bar, {
        { "A", +1, "C" },
        { "C", -1, "A" },
        { "C", +1, "Init" },      // past the damaged last entry, round to the first
        { "Init", -1, "C" },
        { "B", +1, "C" },         // from the damaged preset itself
        { "B", -1, "A" },
    });
    processor.dispatchPendingMessages();
    EXPECT_EQ (shownName (bar), "A") << "a step that lands says nothing of what it passed";

    processor.setPresetName ("A");
    // Starting from A, stepping forward passes damaged Z, wraps to Init and carries on through the
    // programs.
    for (const auto* expected : { "C", "Init", "Program 1", "Program 2", "Program 3" })
    {
        bar.step (+1);
        EXPECT_EQ (processor.getPresetName(), juce::String (expected));
    }
}

// The sound the user has (a knob turned since the last load) must survive a load that fails,
// and the history must not hold a step that never happened.
struct UnchangedSound
{
    // Records the snapshot, history size, history index and name as they are; pending messages are
    // flushed and the counter zeroed so only later changes count.
    explicit UnchangedSound (TestProcessor& p)
        : processor (p), snapshot (p.captureSnapshot()), entries (p.history.size()), index (p.historyIndex), name (p.getPresetName())
    {
        processor.dispatchPendingMessages();
        changes.messages = 0;
    }

    void check (const char* what)
    {
        processor.dispatchPendingMessages();
        EXPECT_EQ (changes.messages, 0) << what;
        EXPECT_TRUE (processor.captureSnapshot().isEquivalentTo (snapshot)) << what;
        EXPECT_EQ (processor.history.size(), entries) << what;
        EXPECT_EQ (processor.historyIndex, index) << what;
        EXPECT_EQ (processor.getPresetName(), name) << what;
    }

    TestProcessor& processor;
    // Initialised in declaration order, after the processor reference it listens to.
    testsupport::ChangeCounter changes { processor };
    juce::ValueTree snapshot;
    size_t entries;
    int index;
    juce::String name;
};

TEST_F (PresetBarTest, AMenuLoadThatFailsKeepsTheSoundAndSaysSoUntilTheSoundChanges)
{
    savePreset ("A", "User");
    saveDamagedPreset ("B");
    const auto entries = bar.collectEntries();
    // 24 entries are Init, 21 programs, A and B, so ids 23 and 24 load A and B.
    ASSERT_EQ (entries.size(), 24u);

    bar.handleMenuResult (23, entries);
    processor.dispatchPendingMessages();
    // The knob is turned after A loads, so the sound no longer matches any preset and a failed
    // load must keep it.
    processor.getParameter ("freq")->setValueNotifyingHost (0.8f);
    ASSERT_EQ (shownName (bar), "A");

    UnchangedSound unchanged (processor);
    bar.handleMenuResult (24, entries);
    unchanged.check ("menu");
    EXPECT_EQ (shownName (bar), "!Could not load \"B\"");
    EXPECT_GT (bar.getTimerInterval(), 0) << "the notice goes by itself";

    // Called directly rather than waiting, to show the timer both clears the notice and stops
    // itself.
    bar.timerCallback();
    EXPECT_EQ (shownName (bar), "A");
    EXPECT_EQ (bar.getTimerInterval(), 0);

    bar.handleMenuResult (24, entries);
    ASSERT_TRUE (shownName (bar).startsWith ("!"));
    bar.handleMenuResult (23, entries);
    processor.dispatchPendingMessages();
    EXPECT_EQ (shownName (bar), "A") << "a sound loaded since ends the notice";
    EXPECT_EQ (bar.getTimerInterval(), 0);
}

// Init alone and two damaged presets: nothing else loads, so the step stops after one round.
TEST_F (PresetBarTest, AStepThatFindsNothingElseToLoadStopsAndSaysSo)
{
    // A second processor with only Init, reading the same temporary home, so the fixture's damaged
    // X and Y are its only other entries.
    TestProcessor alone;
    ambient::PresetBar aloneBar (alone);
    saveDamagedPreset ("X");
    saveDamagedPreset ("Y");
    // An undo snapshot before the knob turns gives the history something that a failed step must
    // leave as it is.
    alone.pushUndoSnapshot();
    alone.getParameter ("freq")->setValueNotifyingHost (0.8f);

    // Both directions go round the whole list once, find nothing that loads and stop where they
    // started.
    for (auto delta : { +1, -1 })
    {
        UnchangedSound unchanged (alone);
        aloneBar.step (delta);
        unchanged.check (delta > 0 ? "next" : "previous");
        EXPECT_EQ (shownName (aloneBar), "!No other preset could be loaded");
        aloneBar.timerCallback();
        EXPECT_EQ (shownName (aloneBar), "Init");
    }

    // An unknown name counts as no entry, so stepping to Init, the first entry, is a real step and
    // loads.
    alone.setPresetName ("Moved away");
    aloneBar.step (+1);
    EXPECT_EQ (alone.getPresetName(), "Init") << "with no entry of its own, the first entry is a step too";
}

/** The top level of a menu as one line per item: "[Factory]" for a section header, "---" for a
    separator, "Name >" for a submenu, "id Name" for an item, "*" after a ticked one. */
juce::StringArray describe (const juce::PopupMenu& menu)
{
    // Walks only the top level; a submenu shows as its name, and its items need submenu and
    // describe again.
    juce::StringArray lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSectionHeader)
            lines.add ("[" + item.text + "]");
        else if (item.isSeparator)
            lines.add ("---");
        else if (item.subMenu != nullptr)
            lines.add (item.text + " >");
        else
            lines.add (juce::String (item.itemID) + " " + item.text + (item.isTicked ? " *" : ""));
    }
    return lines;
}

const juce::PopupMenu& submenu (const juce::PopupMenu& menu, const juce::String& name)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().subMenu != nullptr && it.getItem().text == name)
            return *it.getItem().subMenu;
    // The empty static lets a failed lookup report once and continue, rather than returning a
    // dangling reference.
    static const juce::PopupMenu none;
    ADD_FAILURE() << "no submenu " << name;
    return none;
}

TEST_F (PresetBarTest, MenuListsProgramsAndUserCategoriesInCaseSensitiveOrder)
{
    processor.setPresetName ("Program 2");
    auto menu = bar.buildMenu (bar.collectEntries());
    // Without user presets the menu has no User header, only Factory and the two fixed commands.
    EXPECT_EQ (describe (menu).joinIntoString (" | "),
               "[Factory] | Factory > | --- | 10000 Save as... | 10001 Open preset folder") << "no User header without presets";

    const auto factory = describe (submenu (menu, "Factory"));
    // 22 items: Init with id 1 and Programs 1 to 21 with ids 2 to 22, so an item's id is its entry
    // index plus one.
    ASSERT_EQ (factory.size(), 22);
    EXPECT_EQ (factory[0], "1 Init");
    EXPECT_EQ (factory[2], "3 Program 2 *");
    EXPECT_EQ (factory[21], "22 Program 21");

    savePreset ("low", "b");
    savePreset ("high", "A");
    // Categories b, A and User test the ordering: the menu puts A and User before b, as uppercase
    // sorts before lowercase.
    savePreset ("Program 2", "User");
    processor.setPresetName ("Program 2");
    menu = bar.buildMenu (bar.collectEntries());
    EXPECT_EQ (describe (menu).joinIntoString (" | "),
               "[Factory] | Factory > | [User] | A > | User > | b > | --- | 10000 Save as... | 10001 Open preset folder");
    EXPECT_EQ (describe (submenu (menu, "A")).joinIntoString (" | "), "23 high");
    EXPECT_EQ (describe (submenu (menu, "User")).joinIntoString (" | "), "25 Program 2 *") << "ids follow the scan, which orders categories naturally";
    EXPECT_EQ (describe (submenu (menu, "b")).joinIntoString (" | "), "24 low");
    EXPECT_EQ (describe (submenu (menu, "Factory"))[2], "3 Program 2 *") << "both same-named items are ticked";
}

TEST_F (PresetBarTest, MenuResultsLoadAnEntryOrOpenThePresetsFolderAndIgnoreTheRest)
{
    savePreset ("Pad", "A");
    const auto entries = bar.collectEntries();
    // 23 entries: Init, 21 programs and Pad.
    ASSERT_EQ (entries.size(), 23u);

    std::vector<juce::File> opened;
    // Replaces the bar's folder-opening action, so the test records the folder rather than opening
    // a file browser.
    bar.openFolder = [&] (const juce::File& folder) { opened.push_back (folder); };

    // Zero, negatives, one past the last entry and ids near but not equal to the commands all
    // leave the preset as it is.
    for (auto ignored : { 0, -1, 24, 9999, 10002 })
    {
        bar.handleMenuResult (ignored, entries);
        EXPECT_EQ (processor.getPresetName(), "Init") << ignored;
    }

    bar.handleMenuResult (3, entries);
    EXPECT_EQ (processor.getPresetName(), "Program 2");
    EXPECT_EQ (processor.getCurrentProgram(), 2);
    bar.handleMenuResult (23, entries);
    EXPECT_EQ (processor.getPresetName(), "Pad");

    // Deleted first, to show handleMenuResult creates the folder before passing it on.
    ambient::presetsFolder().deleteRecursively();
    bar.handleMenuResult (ambient::PresetBar::openFolderId, entries);
    ASSERT_EQ (opened.size(), 1u);
    EXPECT_EQ (opened[0], ambient::presetsFolder());
    EXPECT_TRUE (opened[0].isDirectory()) << "the folder is made before it is opened";
}

// Whatever the dialog's fields hold, a save lands inside the presets folder or nowhere.
TEST_F (PresetBarTest, SaveDialogResultsWriteOnlyInsideThePresetsFolder)
{
    const struct
    {
        const char* name;
        const char* category;
        int result;
        // Each case starts from an empty home, so the files found are exactly those the one save
        // wrote.
        const char* written; // relative to the presets folder; empty: nothing saved
    } cases[] = {
        { "  Warm pad ", " Pads ", 1, "Pads/Warm pad.twpreset" },
        { "Warm pad", "Pads", 0, "" },
        { "x", "..", 1, "x.twpreset" },
        { "x", "~", 1, "~/x.twpreset" },
        { "~", "", 1, "~.twpreset" },
        { "~x", "~root", 1, "~root/~x.twpreset" },
        { "x", "/etc", 1, "etc/x.twpreset" },
        { "/etc/passwd", "User", 1, "etcpasswd.twpreset" },
        { "", "Pads", 1, "" },
        { "   ", "User", 1, "" },
    };
    const auto root = ambient::presetsFolder();
    for (const auto& c : cases)
    {
        // The documents folder is made again after the wipe, as a save into the presets folder
        // presumes it exists.
        home.folder().deleteRecursively();
        home.documents().createDirectory();
        const auto saved = bar.handleSaveResult (c.result, c.name, c.category);

        juce::StringArray found;
        // Every file under the home is listed, and any outside the presets folder is named in
        // full, so a write elsewhere fails the case.
        for (const auto& entry : juce::RangedDirectoryIterator (home.folder(), true, "*", juce::File::findFiles))
            found.add (entry.getFile().isAChildOf (root) ? testsupport::relativePathWithSlashes (entry.getFile(), root)
                                                         : "outside: " + entry.getFile().getFullPathName());
        EXPECT_EQ (found.joinIntoString (", "), juce::String (c.written)) << c.name << " in " << c.category;
        // The returned flag must agree with whether a file was written.
        EXPECT_EQ (saved, juce::String (c.written).isNotEmpty()) << c.name << " in " << c.category;
    }
}

TEST_F (PresetBarTest, ShowsThePresetNameAtEveryChangeMessage)
{
    processor.setCurrentProgram (5);
    ASSERT_TRUE (testsupport::deliverPostedMessages());
    // Child index 3 is the name button, placed after prev, next and save.
    auto* name = dynamic_cast<juce::Button*> (bar.getChildComponent (3));
    ASSERT_NE (name, nullptr);
    EXPECT_EQ (name->getButtonText(), "Program 5");
}

// A preset's name and category come from its file: the bar, its menu and its notices show them
// on one line, and still know the sound by its name as it is.
TEST_F (PresetBarTest, NamesFromFilesAreShownOnOneLine)
{
    // The name itself keeps its line break; only the text shown swaps it for a space.
    processor.setPresetName ("Line\nBreak");
    bar.refresh();
    auto* name = dynamic_cast<juce::Button*> (bar.getChildComponent (3));
    ASSERT_NE (name, nullptr);
    EXPECT_EQ (name->getButtonText(), "Line Break");

    // A tab in the category and a newline in the name both show as spaces, while the tick still
    // matches the stored name.
    const auto menu = bar.buildMenu ({ { "Line\nBreak", -1, juce::File(), "Cat\tOne" } });
    EXPECT_EQ (describe (submenu (menu, "Cat One")).joinIntoString (" | "), "1 Line Break *");

    // Saving takes the line break out of a name, but a file made elsewhere may have one where the
    // file system allows it (not on Windows): its entry is named so.
    saveDamagedPreset ("Damaged");
    auto entries = bar.collectEntries();
    ASSERT_EQ (entries.back().name, "Damaged");
    // Renaming the damaged entry in the list makes the failed load report the name as the menu
    // would show it.
    entries.back().name = "Two\nLines";
    bar.handleMenuResult ((int) entries.size(), entries);
    EXPECT_EQ (shownName (bar), "!Could not load \"Two Lines\"") << "the notice names it as the menu does";
}

TEST_F (PresetBarTest, PartsArePlacedByHeightOrAsACentredGroupByUnit)
{
    const auto boundsOf = [this]
    {
        juce::StringArray parts;
        for (auto* child : bar.getChildren())
            parts.add (child->getName() + " " + child->getBounds().toString());
        return parts.joinIntoString (", ");
    };

    bar.setSize (300, 22);
    // By height: the name fills the left, the prev and next buttons are 14 wide, and save keeps a
    // square of the bar's height at the right edge.
    EXPECT_EQ (boundsOf(), "prev 243 0 14 22, next 257 0 14 22, save 278 0 22 22, preset 0 0 238 22");

    processor.setPresetName ("Program 12");
    bar.useLayout();
    bar.refresh();
    // After useLayout the name button is as wide as its text in the 12.5-point bold font plus 16,
    // rounded.
    const auto nameWidth = juce::roundToInt (tw::textWidth (tw::fontFor (tw::mediumTypeface(), 12.5f, juce::Font::bold), "Program 12") + 16.0f);
    // The group is prev, name, next, a 5-unit gap and save; x0 centres it in 300, rounding down
    // when the space left is odd.
    const auto group = nameWidth + 22 + 22 + 5 + 22;
    const auto x0 = (300 - group) / 2;
    EXPECT_EQ (boundsOf(), juce::String ("prev ") + juce::String (x0) + " 0 22 22, next " + juce::String (x0 + 22 + nameWidth)
                               + " 0 22 22, save " + juce::String (x0 + group - 22) + " 0 22 22, preset "
                               + juce::String (x0 + 22) + " 0 " + juce::String (nameWidth) + " 22");
}
} // namespace
