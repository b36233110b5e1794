/*
 * Tests the popup menu that picks a layer's source, and the helpers that map a point or item to a
 * layer. menu::build takes a layer index, that layer's sample folder and the playing SourceRef and
 * returns a juce::PopupMenu. menu::resultOf maps a chosen item id back to a Choice. The three
 * helpers flatten a menu into text lines, find a submenu by name and gather ticked ids, so each
 * test compares plain strings. The id ranges checked here are files from 1, built-ins from 100000,
 * actions from 200001 to 200005 and frozen renders from 300000.
 */
#include "editors/halvane/sources/SourceMenu.h"
#include "editors/halvane/sources/SourceTargets.h"
#include "engine/processor/HalvaneProcessor.h"
#include "engine/sources/Textures.h"
#include "framework/UserFolders.h"
#include "tests/support/TemporaryLibrary.h"

#include <gtest/gtest.h>

namespace
{
using halvane::SourceRef;
namespace menu = halvane::sourceMenu;

/** One line per entry: its text, with "[id]" for an item, "-" for a disabled one, "*" for a
    ticked one, ">" for a submenu, "#" for a header and "---" for a separator. */
juce::StringArray linesOf (const juce::PopupMenu& m)
{
    // The iterator is made without searching recursively, so only top-level entries are walked and
    // a submenu shows only as its "> name" line.
    juce::StringArray lines;
    for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
    {
        const auto& item = it.getItem();
        // A separator is tested first, then a header, then a submenu. Anything else is an item,
        // and " -" for disabled is always written before " *" for ticked.
        if (item.isSeparator)
            lines.add ("---");
        else if (item.isSectionHeader)
            lines.add ("# " + item.text);
        else if (item.subMenu != nullptr)
            lines.add ("> " + item.text);
        else
            lines.add (item.text + " [" + juce::String (item.itemID) + "]" + (item.isEnabled ? "" : " -") + (item.isTicked ? " *" : ""));
    }
    return lines;
}

// Returns the first top-level submenu whose text matches exactly, or nullptr, so callers assert it
// is present before they dereference it.
const juce::PopupMenu* submenu (const juce::PopupMenu& m, const juce::String& name)
{
    for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
        if (it.getItem().subMenu != nullptr && it.getItem().text == name)
            return it.getItem().subMenu.get();
    return nullptr;
}

juce::StringArray tickedIn (const juce::PopupMenu& m)
{
    juce::StringArray ticked;
    // Passing true searches inside submenus, so ticks under Built-in, Frozen or a category are
    // found; the ids come back as strings.
    for (juce::PopupMenu::MenuItemIterator it (m, true); it.next();)
        if (it.getItem().isTicked)
            ticked.add (juce::String (it.getItem().itemID));
    return ticked;
}

// The tail that every menu in these tests ends with: a separator, then Random, Empty, Load, Rescan
// and Open. Empty's id 200005 is listed second even though it is the highest.
const juce::StringArray actionLines { "---", "Random source [200001]", "Empty [200005]", "Load file... [200002]",
                                      "Rescan folder [200003]", "Open folder [200004]" };

TEST (SourceMenu, AnEmptyLibrarySaysWhereToAddFilesAndStillOffersTheBuiltInsAndActions)
{
    const testsupport::TemporaryLibrary library;
    halvane::HalvaneProcessor processor;

    // On layer 0 with built-in 1 playing, the header names the tonal folder. An empty folder gives
    // one disabled placeholder with id -1, followed by the Built-in and Frozen submenus.
    auto expected = juce::StringArray { "# Library  (Tonal)", menu::folderEmptyText (library.tonal()) + " [-1] -", "> Built-in", "> Frozen" };
    expected.addArray (actionLines);
    EXPECT_EQ (linesOf (menu::build (0, processor.library (0), SourceRef::builtIn (1))).joinIntoString ("|"), expected.joinIntoString ("|"));

    // The same list is edited for layer 2. Frozen is gone, the header and placeholder name the
    // texture folder, and Empty is disabled because SourceRef::none is what the layer plays.
    expected.removeString ("> Frozen");
    expected.set (0, "# Library  (Texture)");
    expected.set (1, menu::folderEmptyText (library.texture()) + " [-1] -");
    expected.set (expected.indexOf ("Empty [200005]"), "Empty [200005] -");
    EXPECT_EQ (linesOf (menu::build (2, processor.library (2), SourceRef::none())).joinIntoString ("|"), expected.joinIntoString ("|"))
        << "no frozen renders on TX, and Empty is off while the layer is empty";
}

TEST (SourceMenu, TheEmptyLibraryTextNamesTheFolderFromDocuments)
{
    // The expected text gives the path from Documents on and joins it with the platform's
    // separator, so the check holds on each operating system.
    const testsupport::ScopedTemporaryHome home;
    const auto root = ambient::userFolder().getChildFile ("Library").getChildFile ("Halvane").getChildFile ("Tonal");
    const auto s = juce::File::getSeparatorString();
    EXPECT_EQ (menu::folderEmptyText (root),
               "Folder empty: add files to Documents" + s + "Tarnwell Sounds" + s + "Library" + s + "Halvane" + s + "Tonal");
}

TEST (SourceMenu, FilesOfOneCategoryAreListedInlineAndSeveralGetSubmenusInCodePointOrder)
{
    const testsupport::TemporaryLibrary library;
    // add returns the files in the order given, so files[1] is Glass Choir.
    const auto files = library.add (library.tonal(), { "Air.wav", "Glass Choir.flac" });
    {
        halvane::HalvaneProcessor processor;
        // With a single category the files sit inline under the header, with ids in list order
        // from 1, and the playing file is ticked. The block ends this processor before the second
        // add.
        const auto m = menu::build (0, processor.library (0), SourceRef::fromFile (files[1]));
        EXPECT_EQ (linesOf (m)[1], "Air [1]");
        EXPECT_EQ (linesOf (m)[2], "Glass Choir [2] *");
    }

    library.add (library.tonal(), { "Pads/Slow.wav", "bells/Tiny.wav" });
    halvane::HalvaneProcessor processor;
    // This processor is made after the second add, so its layer 1 lists all four tonal files.
    const auto m = menu::build (1, processor.library (1), SourceRef::builtIn (0));
    const auto lines = linesOf (m);
    EXPECT_EQ (lines[1], "> Pads");
    EXPECT_EQ (lines[2], "> Uncategorised");
    // Submenu names sort by code point, so uppercase "Pads" and "Uncategorised" come before
    // lowercase "bells".
    EXPECT_EQ (lines[3], "> bells") << "capitals sort first";
    ASSERT_NE (submenu (m, "Uncategorised"), nullptr);
    // The list runs in natural order of path, which ignores letter case: Air, bells/Tiny, Glass Choir, Pads/Slow.
    EXPECT_EQ (linesOf (*submenu (m, "Uncategorised")).joinIntoString ("|"), "Air [1]|Glass Choir [3]");
    EXPECT_EQ (linesOf (*submenu (m, "Pads")).joinIntoString ("|"), "Slow [4]");
    // Only built-in 0 is ticked, with id 100000, because the playing source is not a file.
    EXPECT_EQ (tickedIn (m).joinIntoString ("|"), "100000");
}

// Names from the file system show on one line, control characters as spaces; a file's id and
// the source it chooses keep its path as it is.
TEST (SourceMenu, FileAndFolderNamesAreShownOnOneLine)
{
    // The root has a tab in its name, and both the folder and the file name contain a newline.
    const juce::File root ("/library/Lib\tRoot");
    const ambient::SampleFolder library { root, { root.getChildFile ("Air.wav"), root.getChildFile ("Pads\nOld/Line\nBreak.wav") } };

    // The second file plays, so its entry has id 2 and is ticked inside the "Pads Old" submenu.
    const auto m = menu::build (0, library, SourceRef::fromFile (library.files[1]));
    const auto lines = linesOf (m);
    EXPECT_EQ (lines[0], "# Library  (Lib Root)");
    EXPECT_EQ (lines[1], "> Pads Old");
    ASSERT_NE (submenu (m, "Pads Old"), nullptr);
    EXPECT_EQ (linesOf (*submenu (m, "Pads Old")).joinIntoString ("|"), "Line Break [2] *");
    // The cleaned-up display text does not reach the result: id 2 chooses the file with its
    // newline still in the path.
    EXPECT_EQ (menu::resultOf (2, library.files).source, SourceRef::fromFile (library.files[1]));
}

TEST (SourceMenu, TicksOnlyWhatTheLayerPlaysWithThePlatformsLetterCase)
{
    const testsupport::TemporaryLibrary library;
    const auto files = library.add (library.tonal(), { "pad.wav", "Pad.wav" });
    halvane::HalvaneProcessor processor;
    const auto folder = processor.library (0);

    // The frozen render 2 is found as id 300002 inside the Frozen submenu.
    EXPECT_EQ (tickedIn (menu::build (0, folder, SourceRef::frozen (2))).joinIntoString ("|"), "300002");
    // Where letter case tells names apart the two files are two, and only the one playing is
    // ticked; elsewhere they are one file, which a path in other letters also names.
    const auto playing = SourceRef::fromFile (folder.files[0]);
    // On a file system that ignores case, writing "Pad.wav" lands on the same file as "pad.wav",
    // so the folder holds only one entry.
    EXPECT_EQ (folder.files.size(), juce::File::areFileNamesCaseSensitive() ? 2u : 1u);
    EXPECT_EQ (tickedIn (menu::build (0, folder, playing)).size(), 1);
    // The same path in capitals ticks an entry only where names ignore case.
    const auto otherLetters = SourceRef::fromFile (juce::File (folder.files[0].getFullPathName().toUpperCase()));
    EXPECT_EQ (tickedIn (menu::build (0, folder, otherLetters)).size(), juce::File::areFileNamesCaseSensitive() ? 0 : 1);

    // Layer 2's Built-in submenu lists builtInCount(true) entries with ids from 100000, and
    // built-in 6 is ticked.
    const auto tx = menu::build (2, processor.library (2), SourceRef::builtIn (6));
    ASSERT_NE (submenu (tx, "Built-in"), nullptr);
    const auto builtIns = linesOf (*submenu (tx, "Built-in"));
    ASSERT_EQ (builtIns.size(), halvane::builtInCount (true));
    EXPECT_EQ (builtIns[0], halvane::builtInName (true, 0) + " [100000]");
    EXPECT_EQ (builtIns[6], halvane::builtInName (true, 6) + " [100006] *");
}

TEST (SourceMenu, AHugeLibraryListsFilesOnlyBelowTheBuiltInIdsAndSaysSo)
{
    // The folder is never read from disk. It holds builtInBase + 1 names, more than the ids below
    // the built-ins can number.
    ambient::SampleFolder huge { juce::File ("/library/Tonal"), {} };
    for (int i = 0; i < menu::builtInBase + 1; ++i)
        huge.files.push_back (huge.root.getChildFile ("f" + juce::String (i) + ".wav"));

    const auto m = menu::build (0, huge, SourceRef::builtIn (0));
    int files = 0;
    juce::String note;
    for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
    {
        const auto& item = it.getItem();
        // File items are counted by an id in the range (0, builtInBase), and the note is found by
        // its own id, notListedId.
        files += item.itemID > 0 && item.itemID < menu::builtInBase ? 1 : 0;
        if (item.itemID == menu::notListedId)
            note = item.text;
    }
    EXPECT_EQ (files, menu::maxListedFiles);
    EXPECT_EQ (note, "Only the first 99999 of 100001 files are listed");

    // Ids start at 1, so id maxListedFiles is the last file listed, files[99998]. Id builtInBase
    // means built-in 0 even though the folder has a file with that index.
    EXPECT_EQ (menu::resultOf (menu::maxListedFiles, huge.files).source, SourceRef::fromFile (huge.files[99998]));
    EXPECT_EQ (menu::resultOf (menu::builtInBase, huge.files).source, SourceRef::builtIn (0)) << "the first built-in, not file 100000";
}

TEST (SourceMenu, EachResultIdMeansOneThing)
{
    using Action = menu::Choice::Action;
    const std::vector<juce::File> files { juce::File ("/lib/a.wav"), juce::File ("/lib/b.wav") };
    // A file's source is its full path as this platform writes it.
    const auto a = files[0].getFullPathName(), b = files[1].getFullPathName();
    // Id 0, the placeholder id -1, id 3 (past the two files), and ids outside the ranges the menu
    // hands out (300100, 250000 and 200000) all come back as nothing.
    const struct { int id; Action action; juce::String source; } cases[] = {
        { 0, Action::nothing, {} },        { -1, Action::nothing, {} },        { 3, Action::nothing, {} },
        { 1, Action::choose, a },          { 2, Action::choose, b },           { 100003, Action::choose, "builtin:3" },
        { 300002, Action::choose, "frozen:2" }, { 300100, Action::nothing, {} }, { 200005, Action::choose, "none" },
        { 200001, Action::random, {} },    { 200002, Action::browse, {} },     { 200003, Action::rescan, {} },
        { 200004, Action::openFolder, {} }, { 250000, Action::nothing, {} },   { 200000, Action::nothing, {} },
    };
    for (const auto& c : cases)
    {
        const auto choice = menu::resultOf (c.id, files);
        EXPECT_EQ (choice.action, c.action) << c.id;
        // Only a choose result carries a source, so the text is compared only then.
        if (c.action == Action::choose)
        {
            EXPECT_EQ (halvane::sourceRefText (choice.source), c.source) << c.id;
        }
    }
}

TEST (SourceTargets, ItemsAndThirdsNameTheirLayer)
{
    // The layer comes from the id's prefix: "t1-" gives 0, "t2-" gives 1, and "tx-", any other id,
    // the empty id and a bare "t1" all give 2.
    const std::pair<const char*, int> items[] = { { "t1-name", 0 }, { "t1-prev", 0 }, { "t2-prev", 1 }, { "t2-next", 1 },
                                                  { "tx-name", 2 }, { "scan", 2 }, { "", 2 }, { "t1", 2 } };
    for (const auto& [id, layer] : items)
        EXPECT_EQ (halvane::sourceTargets::layerOfItem (id), layer) << id;

    // The width is split into thirds: with 1200, x 0..399 is layer 0, x 400 is layer 1 and x 840
    // is past 800, so layer 2. An x outside the width clamps to the nearest end, a zero width
    // gives 0, and x 1 of width 1 gives 2.
    const struct { int x, width, layer; } points[] = { { 0, 1200, 0 }, { 399, 1200, 0 }, { 400, 1200, 1 }, { 840, 1200, 2 },
                                                       { 1199, 1200, 2 }, { -20, 1200, 0 }, { 5000, 1200, 2 }, { 1, 1, 2 },
                                                       { 0, 0, 0 }, { 0, 1, 0 } };
    for (const auto& p : points)
        EXPECT_EQ (halvane::sourceTargets::layerAt (p.x, p.width), p.layer) << p.x << " of " << p.width;
}
} // namespace
