/*
 * Tests saving, listing and loading user presets through TestProcessor under a temporary home, so
 * every file lands in a disposable documents tree. The helpers set and read parameters in plain
 * units, and ChangeCounter counts change notifications around each save or load. The tests follow
 * a preset from save to file text to load and undo, and check that typed names are cleaned so
 * writes stay inside the presets folder. They also check that bad files fail with nothing changed,
 * while foreign XML loads as defaults.
 */
#include "framework/SoundSnapshot.h"
#include "framework/UserPresets.h"
#include "tests/support/ChangeCounter.h"
#include "tests/support/Fifo.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SystemPaths.h"
#include "tests/support/TestProcessor.h"

#include <gtest/gtest.h>


namespace
{
using testsupport::ChangeCounter;
using testsupport::TestProcessor;

// Converts to the normalised range before setting, so callers write plain units such as 440 for
// freq.
void setPlain (TestProcessor& processor, const char* id, float plainValue)
{
    auto& parameter = *processor.getParameter (id);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
}

// The inverse of setPlain: reads the normalised value back in plain units.
float plainOf (TestProcessor& processor, const char* id)
{
    auto& parameter = *processor.getParameter (id);
    return parameter.convertFrom0to1 (parameter.getValue());
}

// Every file below the temporary home, as paths relative to the presets folder ("../" when
// outside), written with slashes.
juce::StringArray filesBelowHome (const testsupport::ScopedTemporaryHome& home)
{
    juce::StringArray paths;
    // Recursive over files only, so created folders never show and an empty list means nothing was
    // written.
    for (const auto& entry : juce::RangedDirectoryIterator (home.folder(), true, "*", juce::File::findFiles))
        paths.add (testsupport::relativePathWithSlashes (entry.getFile(), ambient::presetsFolder()));
    // Case-sensitive sorting gives the joined string a fixed order to compare against.
    paths.sort (false);
    return paths;
}

// Gives each test its own temporary home, so presetsFolder resolves inside it.
class UserPresets : public ::testing::Test
{
protected:
    testsupport::ScopedTemporaryHome home;
};

TEST_F (UserPresets, TheFolderLiesInTheUsersDocuments)
{
    EXPECT_EQ (ambient::presetsFolder(),
               home.documents().getChildFile ("Tarnwell Sounds").getChildFile ("Presets").getChildFile ("Halvane"));
    EXPECT_TRUE (ambient::scanUserPresets().empty()) << "a missing folder lists nothing";
}

TEST_F (UserPresets, ASavedPresetLoadsBackTheSameSound)
{
    TestProcessor processor;
    setPlain (processor, "freq", 440.0f);
    setPlain (processor, "count", 7.0f);
    setPlain (processor, "mode", 2.0f);
    processor.setVaryRange (0, 0.25f);
    const auto saved = processor.captureSnapshot();

    // Surrounding spaces are trimmed from the name, and an empty category puts the file directly
    // in the presets folder.
    ASSERT_TRUE (processor.saveUserPreset ("  Warm Pad ", ""));
    EXPECT_EQ (processor.getPresetName(), "Warm Pad");
    EXPECT_TRUE (processor.history.empty()) << "saving is not an undoable step";

    const auto file = ambient::presetsFolder().getChildFile ("Warm Pad.twpreset");
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_TRUE (text.contains ("\r\n  <PARAM ")) << "children are indented, lines end in CR LF";
    // Neither randomAmount nor the name is stored; on load, the name comes from the file name.
    EXPECT_FALSE (text.contains ("randomAmount"));
    EXPECT_FALSE (text.contains ("presetName"));

    setPlain (processor, "freq", 5000.0f);
    setPlain (processor, "count", 1.0f);
    processor.setVaryRange (0, 0.0f);
    const auto changed = processor.captureSnapshot();
    // Renaming before the load shows that loading resets the name from the file.
    processor.setPresetName ("Other");

    ASSERT_TRUE (processor.loadUserPreset (file));
    EXPECT_TRUE (ambient::snapshotsEqual (processor.captureSnapshot(), saved));
    EXPECT_NEAR (plainOf (processor, "freq"), 440.0f, 0.01f);
    EXPECT_EQ (processor.getVaryRange (0), 0.25f);
    EXPECT_EQ (processor.getPresetName(), "Warm Pad");

    // The load is a single undoable step, so one undo brings back the changed sound, though not
    // the name.
    processor.undo();
    EXPECT_TRUE (ambient::snapshotsEqual (processor.captureSnapshot(), changed)) << "undo brings back the sound before the load";
    EXPECT_EQ (processor.getPresetName(), "Warm Pad") << "snapshots carry no names";
}

TEST_F (UserPresets, PresetsListWithTheirCategoryInNaturalOrder)
{
    TestProcessor processor;
    const std::pair<const char*, const char*> saves[] = {
        { "A10", "Bright 2" }, { "a2", "Bright 2" }, { "z", "Bright 10" }, { "root", "" },
        { "also root", "User" }, { "warm one", "Warm" },
    };
    for (const auto& [name, category] : saves)
        ASSERT_TRUE (processor.saveUserPreset (name, category)) << name;

    // A deeper folder made by hand lists under its own folder's name only.
    const auto deep = ambient::presetsFolder().getChildFile ("Warm").getChildFile ("Soft").getChildFile ("x.twpreset");
    ASSERT_TRUE (deep.getParentDirectory().createDirectory());
    ASSERT_TRUE (deep.replaceWithText ("<PARAMS/>"));
    ASSERT_TRUE (ambient::presetsFolder().getChildFile ("notes.txt").replaceWithText ("not a preset"));

    juce::StringArray listed;
    for (const auto& preset : ambient::scanUserPresets())
    {
        listed.add (preset.category + "/" + preset.name);
        EXPECT_EQ (preset.file.getFileNameWithoutExtension(), preset.name);
    }
    // An empty category and "User" both list under User. Categories sort naturally, so Bright 2
    // precedes Bright 10. The hand-made Warm/Soft file lists under Soft, and notes.txt is left
    // out.
    EXPECT_EQ (listed.joinIntoString (", "), "Bright 2/a2, Bright 2/A10, Bright 10/z, Soft/x, User/also root, User/root, Warm/warm one");
}

// Whatever is typed, a save writes inside the presets folder or nothing at all.
TEST_F (UserPresets, TypedNamesNeverLeaveThePresetsFolder)
{
    struct Case
    {
        const char* name;
        const char* category;
        const char* written; // relative to the presets folder; empty: refused
    };
    // File-name-illegal characters, slashes and control characters are dropped from both fields. A
    // category that ends up empty, made of dots, or "User" after trimming saves at the top. A name
    // that ends up empty or is only dots is refused.
    const Case cases[] = {
        { "a:b?", "", "ab.twpreset" },
        { "x", "..", "x.twpreset" },
        { "x", "~", "~/x.twpreset" },
        { "~x", "", "~x.twpreset" },
        { "x", ".", "x.twpreset" },
        { "x", "???", "x.twpreset" },
        { "x", " User ", "x.twpreset" },
        { "x", "../../up", "....up/x.twpreset" },
        { "../y", "", "..y.twpreset" },
        { "/etc/passwd", "", "etcpasswd.twpreset" },
        { "line\nbreak", "tab\tbed", "tabbed/linebreak.twpreset" },
        { "???", "", "" },
        { "..", "Warm", "" },
        { "   ", "", "" },
        { "", "Warm", "" },
    };
    for (const auto& c : cases)
    {
        // Each case starts with no presets folder, so the listing shows only that case's file.
        ambient::presetsFolder().deleteRecursively();
        TestProcessor processor;
        processor.setPresetName ("Before");
        ChangeCounter changes (processor);

        const auto saved = processor.saveUserPreset (c.name, c.category);
        const auto expected = juce::String (c.written);
        EXPECT_EQ (saved, expected.isNotEmpty()) << c.name << " in " << c.category;
        EXPECT_EQ (filesBelowHome (home).joinIntoString (", "), expected) << c.name << " in " << c.category;
        // On success the preset name is the typed name trimmed, not the cleaned file name: "a:b?"
        // stays "a:b?".
        EXPECT_EQ (processor.getPresetName(), saved ? juce::String (c.name).trim() : juce::String ("Before")) << c.name;
        // A successful save sends exactly one change notification; a refused save sends none.
        EXPECT_EQ (changes.pumped(), saved ? 1 : 0) << c.name;
    }
}

TEST_F (UserPresets, SavingReplacesAnExistingPresetAndReportsAFailedWrite)
{
    TestProcessor processor;
    setPlain (processor, "count", 2.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Same", "Warm"));
    setPlain (processor, "count", 6.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Same", "Warm"));
    // The second save overwrote the first instead of adding a file.
    ASSERT_EQ (ambient::scanUserPresets().size(), 1u);

    setPlain (processor, "count", 3.0f);
    ASSERT_TRUE (processor.loadUserPreset (ambient::scanUserPresets().front().file));
    // Loading gives 6, the value from the later save.
    EXPECT_EQ (plainOf (processor, "count"), 6.0f);

    // A file where the category folder should be: nothing can be written there.
    ASSERT_TRUE (ambient::presetsFolder().getChildFile ("Blocked").replaceWithText ("in the way"));
    processor.setPresetName ("Before");
    ChangeCounter changes (processor);
    EXPECT_FALSE (processor.saveUserPreset ("New", "Blocked"));
    EXPECT_EQ (processor.getPresetName(), "Before");
    EXPECT_EQ (changes.pumped(), 0);
}

TEST_F (UserPresets, AFileThatIsNotAPresetChangesNothing)
{
    // Every file below must fail to load: a missing file, plain text, entity declarations (also
    // behind a byte-order mark and a comment), an unclosed comment, a FIFO, and a folder with the
    // preset extension.
    const auto folder = ambient::presetsFolder();
    ASSERT_TRUE (folder.createDirectory());
    const auto fifo = folder.getChildFile ("pipe.twpreset");
    ASSERT_EQ (testsupport::makeFifo (fifo), testsupport::systemHasFifos());
    const auto notXml = folder.getChildFile ("text.twpreset");
    ASSERT_TRUE (notXml.replaceWithText ("just words"));
    const auto withEntities = folder.getChildFile ("dtd.twpreset");
    ASSERT_TRUE (withEntities.replaceWithText ("<!DOCTYPE a [<!ENTITY e \"x\">]><PARAMS>&e;</PARAMS>"));
    const auto dtdBehindComment = folder.getChildFile ("hidden.twpreset");
    ASSERT_TRUE (dtdBehindComment.replaceWithText (juce::String::fromUTF8 ("\xef\xbb\xbf<!-- x -->")
                                                   + "<!DOCTYPE a [<!ENTITY e \"x\">]><PARAMS>&e;</PARAMS>"));
    const auto openComment = folder.getChildFile ("open.twpreset");
    ASSERT_TRUE (openComment.replaceWithText ("<PARAMS><!-- <PARAM id=\"count\" value=\"2\"/></PARAMS>"));
    const auto asFolder = folder.getChildFile ("folder.twpreset");
    ASSERT_TRUE (asFolder.createDirectory());

    for (const auto& file : { folder.getChildFile ("missing.twpreset"), notXml, withEntities, dtdBehindComment,
                              openComment, fifo, asFolder })
    {
        // A fresh processor per file keeps one failed load from affecting the next, and the checks
        // show that a failure leaves parameters, name, history and notifications untouched.
        TestProcessor processor;
        setPlain (processor, "count", 7.0f);
        processor.setPresetName ("Before");
        ChangeCounter changes (processor);

        EXPECT_FALSE (processor.loadUserPreset (file)) << file.getFileName();
        EXPECT_EQ (plainOf (processor, "count"), 7.0f) << file.getFileName();
        EXPECT_EQ (processor.getPresetName(), "Before") << file.getFileName();
        EXPECT_TRUE (processor.history.empty()) << file.getFileName();
        EXPECT_EQ (changes.pumped(), 0) << file.getFileName();
    }
}

// Text editors save UTF-8 with a byte-order mark, and a person leaves notes in comments.
TEST_F (UserPresets, APresetEditedInATextEditorLoadsTheSameSound)
{
    const auto byteOrderMark = juce::String::fromUTF8 ("\xef\xbb\xbf");
    TestProcessor processor;
    setPlain (processor, "freq", 440.0f);
    setPlain (processor, "count", 7.0f);
    processor.setVaryRange (0, 0.25f);
    const auto saved = processor.captureSnapshot();
    ASSERT_TRUE (processor.saveUserPreset ("Edited", ""));
    const auto file = ambient::presetsFolder().getChildFile ("Edited.twpreset");
    const auto text = file.loadFileAsString();

    // Comments go before the root, before the EXTRA element, around the closing PARAMS tag and
    // after the root. The assertion below confirms only that at least one replacement happened.
    const auto commented = text.replace ("?>", "?>\r\n<!-- my favourite, keep it -->")
                               .replace ("<EXTRA", "<!-- sources below -->\r\n  <EXTRA")
                               .replace ("</PARAMS>", "  <!-- end --></PARAMS>\r\n<!-- after -->\r\n");
    ASSERT_NE (commented, text);

    struct Case { const char* what; juce::String content; };
    for (const auto& c : { Case { "byte-order mark", byteOrderMark + text },
                           Case { "comments", commented },
                           Case { "both", byteOrderMark + commented } })
    {
        // JUCE's FileOutputStream appends to an existing file, so the position is reset and the
        // file truncated before the new bytes are written.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk() && out.setPosition (0) && out.truncate().wasOk());
        out.write (c.content.toRawUTF8(), c.content.getNumBytesAsUTF8());
        out.flush();

        // A fresh processor shows that the sound comes from the file alone.
        TestProcessor fresh;
        ASSERT_TRUE (fresh.loadUserPreset (file)) << c.what;
        EXPECT_TRUE (ambient::snapshotsEqual (fresh.captureSnapshot(), saved)) << c.what;
        EXPECT_EQ (fresh.getPresetName(), "Edited") << c.what;
    }
}

TEST_F (UserPresets, AnyXmlRootLoadsAsASoundOfDefaults)
{
    // The file sits outside the presets folder, so loading takes any path.
    const auto file = home.folder().getChildFile ("foreign.twpreset");
    ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\"?>\n<SOMETHING><PARAM id=\"count\" value=\"nan\"/></SOMETHING>"));

    TestProcessor processor;
    setPlain (processor, "count", 7.0f);
    setPlain (processor, "freq", 300.0f);
    processor.setVaryRange (0, 0.4f);

    // A root other than PARAMS still loads: missing or non-numeric values fall back to defaults,
    // the vary range drops to 0, and the name comes from the file name.
    ASSERT_TRUE (processor.loadUserPreset (file));
    EXPECT_EQ (processor.getParameter ("count")->getValue(), processor.getParameter ("count")->getDefaultValue())
        << "a value that is not a number counts as missing";
    EXPECT_EQ (processor.getParameter ("freq")->getValue(), processor.getParameter ("freq")->getDefaultValue());
    EXPECT_EQ (processor.getVaryRange (0), 0.0f);
    EXPECT_EQ (processor.getPresetName(), "foreign");
}
} // namespace
