/*
 * Tests how the processor builds, steps through and randomly fills the source list of each layer
 * from the sample library. The library folder comes from libraryFolderFor. Each layer's list puts
 * its files first, then built-in sources, then frozen recipes on the two tonal layers, and
 * sourceList changes only after scan. steppedPosition and pickRandomSource are tested on their
 * own, then through stepSource, scan and randomSource, with stepSource and scan each undone by a
 * single undo. textOf turns a SourceRef into the text the expectations use: a full path for a
 * file, else a kind and an index.
 */
#include "engine/processor/HalvaneProcessor.h"
#include "engine/sources/SampleLibrary.h"
#include "tests/support/ChangeCounter.h"
#include "tests/support/SystemPaths.h"
#include "tests/support/TemporaryLibrary.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using halvane::SourceRef;

juce::String textOf (const SourceRef& ref)
{
    return halvane::sourceRefText (ref);
}

juce::String textsOf (const std::vector<SourceRef>& refs)
{
    juce::StringArray texts;
    for (const auto& ref : refs)
        texts.add (textOf (ref));
    return texts.joinIntoString (" ");
}

TEST (SampleLibrary, TheFolderComesFromTheVariableOnlyWhenItIsAnAbsolutePath)
{
    const auto user = testsupport::systemFile ("/home/someone/Documents/Tarnwell Sounds");
    const auto fallback = user.getChildFile ("Library").getChildFile ("Halvane");
    const auto own = testsupport::systemFile ("/srv/samples");
    // An absolute path of the other system, which is not absolute here.
    const auto foreign = juce::File::getSeparatorChar() == '/' ? "C:\\Samples\\Halvane" : "/srv/samples";
    // Each row pairs the variable's value with the folder expected: empty, relative and foreign
    // values fall back to Library/Halvane under the user folder, and only a path absolute on this
    // system is used as it stands.
    const std::pair<juce::String, juce::File> cases[] = {
        { "", fallback },
        { "relative/library", fallback },
        { foreign, fallback },
        { own.getFullPathName(), own },
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ (halvane::libraryFolderFor (value, user), expected) << value;

    // With no user folder there is nothing to fall back on, so the result is an empty File.
    EXPECT_EQ (halvane::libraryFolderFor ("", {}), juce::File()) << "no user folder, no library";

    const testsupport::TemporaryLibrary library;
    // While a TemporaryLibrary is alive, the processor's folder is that library's root.
    EXPECT_EQ (halvane::HalvaneProcessor::libraryFolder(), library.root());
}

TEST (SampleLibrary, LayersOfferTheirFilesThenBuiltInsThenFrozenRecipes)
{
    const testsupport::TemporaryLibrary library;
    {
        halvane::HalvaneProcessor processor;
        // With no files, tonal layers 0 and 1 list 8 built-ins and 6 frozen recipes, 14 entries;
        // layer 2, the texture layer, lists 7 built-ins and no frozen ones; layer indices outside
        // 0 to 2 get an empty list.
        EXPECT_EQ (textsOf (processor.sourceList (0)),
                   "builtin:0 builtin:1 builtin:2 builtin:3 builtin:4 builtin:5 builtin:6 builtin:7 "
                   "frozen:0 frozen:1 frozen:2 frozen:3 frozen:4 frozen:5");
        EXPECT_EQ (textsOf (processor.sourceList (1)), textsOf (processor.sourceList (0)));
        EXPECT_EQ (textsOf (processor.sourceList (2)), "builtin:0 builtin:1 builtin:2 builtin:3 builtin:4 builtin:5 builtin:6");
        EXPECT_TRUE (processor.sourceList (3).empty());
        EXPECT_TRUE (processor.sourceList (-1).empty());
    }

    // Where letter case counts, Pad.wav and pad.wav are two files and each keeps its own entry;
    // elsewhere they are one.
    const auto tonal = library.add (library.tonal(), { "Pad.wav", "pad.wav", "Keys/b10.WAV", "Keys/b9.flac" });
    const auto texture = library.add (library.texture(), { "rain.ogg" });
    library.tonal().getChildFile ("notes.txt").replaceWithText ("not a sample");
    // notes.txt is not counted: only sample files enter the list.
    const size_t fileCount = juce::File::areFileNamesCaseSensitive() ? 4 : 3;

    halvane::HalvaneProcessor processor;
    const auto list = processor.sourceList (0);
    // Files come first, so the 14 built-in and frozen entries start at index fileCount.
    ASSERT_EQ (list.size(), 14 + fileCount);
    // The set of full paths must be as large as fileCount, so no file is listed twice.
    std::set<juce::String> files;
    for (size_t i = 0; i < fileCount; ++i)
        files.insert (list[i].file.getFullPathName());
    EXPECT_EQ (files.size(), fileCount);
    // Keys/ sorts before Pad, and b9 before b10 by the number in the name, not character by
    // character.
    EXPECT_EQ (textOf (list[0]), tonal[3].getFullPathName()) << "natural order of path: Keys/b9 before Keys/b10";
    EXPECT_EQ (textOf (list[1]), tonal[2].getFullPathName());
    EXPECT_EQ (textOf (list[fileCount]), "builtin:0");
    // Texture files go only to layer 2, and tonal files only to layers 0 and 1.
    EXPECT_EQ (textsOf (processor.sourceList (2)),
               texture[0].getFullPathName() + " builtin:0 builtin:1 builtin:2 builtin:3 builtin:4 builtin:5 builtin:6");
}

// The stepping rule, over libraries of no file, one file and many files: where a step from a
// position lands, wrapping round, from outside the list, and for steps longer than the list.
TEST (SampleLibrary, SteppingWrapsRoundInBothDirections)
{
    struct Case
    {
        int position, count, delta, expected;
    };
    // Inside the list a step wraps modulo count, so 3 - 15 = -12 wraps to 2. From a position
    // outside 0 to count-1 the delta's size is ignored: a positive delta lands on 0, and zero or
    // negative on the last entry. An empty list gives -1. The last row's delta, -2147483647, is
    // one below a multiple of 3, so it lands on 2.
    const Case cases[] = {
        { 0, 0, 1, -1 }, { -1, 0, -1, -1 },             // empty list: nowhere to go
        { 0, 1, 1, 0 }, { 0, 1, -1, 0 }, { -1, 1, 1, 0 }, { 0, 1, -40, 0 },
        { 0, 14, 1, 1 }, { 13, 14, 1, 0 }, { 0, 14, -1, 13 }, { 5, 14, 0, 5 },
        { -1, 14, 1, 0 }, { -1, 14, 0, 13 }, { -1, 14, -1, 13 }, // not in the list: first forward, else last
        { 14, 14, 1, 0 },                                       // a position past the end is not in the list either
        { 3, 14, -15, 2 }, { 0, 14, -29, 13 }, { 2, 14, 30, 4 }, { 0, 3, -2147483647, 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (halvane::steppedPosition (c.position, c.count, c.delta), c.expected)
            << "from " << c.position << " of " << c.count << " by " << c.delta;
}

TEST (SampleLibrary, StepSourceMovesTheLayerAlongItsListAsOneUndoableStep)
{
    const testsupport::TemporaryLibrary library;
    const auto files = library.add (library.tonal(), { "a.wav", "b.wav" });
    halvane::HalvaneProcessor processor;
    const auto gone = library.tonal().getChildFile ("gone.wav");

    struct Case
    {
        SourceRef start;
        int delta;
        juce::String expected;
    };
    // Layer 1's list here is a.wav, b.wav, builtin:0 to 7 and frozen:0 to 5, 16 entries, and steps
    // wrap across the kinds: builtIn (0) sits at 2, and 2 - 35 = -33 wraps to 15, frozen:5. none
    // and a missing file are outside the list, so they go to the first entry forward and the last
    // one back.
    const Case cases[] = {
        { SourceRef::fromFile (files[0]), 1, files[1].getFullPathName() },
        { SourceRef::fromFile (files[0]), -1, "frozen:5" },
        { SourceRef::frozen (5), 1, files[0].getFullPathName() },
        { SourceRef::builtIn (7), 1, "frozen:0" },
        { SourceRef::builtIn (1), -2, files[1].getFullPathName() },
        { SourceRef::builtIn (0), -35, "frozen:5" },
        { SourceRef::none(), 1, files[0].getFullPathName() },
        { SourceRef::none(), -1, "frozen:5" },
        { SourceRef::fromFile (gone), 1, files[0].getFullPathName() },
        { SourceRef::fromFile (gone), -1, "frozen:5" },
        // Not in the list where letter case counts; elsewhere the same file as b.wav.
        { SourceRef::fromFile (files[1].getSiblingFile ("B.wav")), 1,
          juce::File::areFileNamesCaseSensitive() ? files[0].getFullPathName() : "builtin:0" },
    };
    for (const auto& c : cases)
    {
        // Layer 0 is set after layer 1 each round, so layer 1's undo below must leave it alone,
        // and the history size is read only after both settings.
        processor.setSource (1, c.start);
        processor.setSource (0, SourceRef::builtIn (3));
        const auto entries = processor.history.size();

        processor.stepSource (1, c.delta);
        EXPECT_EQ (textOf (processor.getSource (1)), c.expected) << textOf (c.start) << " by " << c.delta;
        EXPECT_EQ (textOf (processor.getSource (0)), "builtin:3") << "only the stepped layer moves";
        // The bound allows at most two new history entries for the step.
        EXPECT_LE (processor.history.size(), entries + 2) << "one step, at most one entry more than the sound before it";

        // One undo must bring layer 1 back to where the round began.
        processor.undo();
        EXPECT_EQ (textOf (processor.getSource (1)), textOf (c.start)) << textOf (c.start) << " by " << c.delta;
    }
}

// The random-pick rule over libraries of no file, one file and many files, for several sources
// now playing; each row is tried many times as one generator runs on.
TEST (SampleLibrary, RandomPicksAvoidWhatPlaysWhereTheLibraryAllows)
{
    using testsupport::systemFile;
    // Paths are built with systemFile so the same rows run under either separator; the rows below
    // hold references to these vectors, which outlive them.
    const std::vector<juce::File> none, one { systemFile ("/lib/only.wav") },
        many { systemFile ("/lib/a.wav"), systemFile ("/lib/b.wav"), systemFile ("/lib/c.wav") },
        cased { systemFile ("/lib/Pad.wav"), systemFile ("/lib/pad.wav") };

    struct Case
    {
        const char* what;
        SourceRef current;
        bool isTexture;
        const std::vector<juce::File>& files;
        std::set<juce::String> allowed;
    };
    // The texts of count built-ins, leaving out index except; -1 leaves out none.
    const auto builtIns = [] (int count, int except)
    {
        std::set<juce::String> texts;
        for (int i = 0; i < count; ++i)
            if (i != except)
                texts.insert ("builtin:" + juce::String (i));
        return texts;
    };
    // With no files, a pick is any built-in of the layer's kind except the one playing, and never
    // a frozen recipe. With files, only files are picked, and the playing one is left out unless
    // it is the only file. Pad.wav and pad.wav count as two different files here.
    const Case cases[] = {
        { "no files, wave 3 plays", SourceRef::builtIn (3), false, none, builtIns (8, 3) },
        { "no files, texture 6 plays", SourceRef::builtIn (6), true, none, builtIns (7, 6) },
        { "no files, frozen plays", SourceRef::frozen (2), false, none, builtIns (8, -1) },
        { "no files, empty layer", SourceRef::none(), true, none, builtIns (7, -1) },
        { "one file that plays", SourceRef::fromFile (one[0]), false, one, { "/lib/only.wav" } },
        { "one file, built-in plays", SourceRef::builtIn (0), false, one, { "/lib/only.wav" } },
        { "many files, the last plays", SourceRef::fromFile (many[2]), false, many, { "/lib/a.wav", "/lib/b.wav" } },
        { "many files, built-in plays", SourceRef::builtIn (1), true, many, { "/lib/a.wav", "/lib/b.wav", "/lib/c.wav" } },
        { "names differing only in case", SourceRef::fromFile (cased[1]), false, cased, { "/lib/Pad.wav" } },
    };

    for (const auto& c : cases)
    {
        std::map<juce::String, int> seen;
        // A fixed seed and 300 picks per row make the outcome repeatable and give each allowed
        // source many chances to come up.
        juce::Random random (42);
        for (int pick = 0; pick < 300; ++pick)
            ++seen[textOf (halvane::pickRandomSource (c.current, c.isTexture, c.files, random))];
        std::set<juce::String> allowed;
        for (const auto& text : c.allowed)
            allowed.insert (testsupport::withSystemPaths (text));
        // Nothing outside allowed may be picked, and the sizes must agree, so every allowed source
        // came up at least once.
        for (const auto& [text, count] : seen)
            EXPECT_EQ (allowed.count (text), 1u) << c.what << " picked " << text;
        EXPECT_EQ (seen.size(), allowed.size()) << c.what << ": every allowed source comes up";
    }
}

TEST (SampleLibrary, ScanFindsNewFilesAndGivesEveryLayerARandomSource)
{
    const testsupport::TemporaryLibrary library;
    halvane::HalvaneProcessor processor;
    // All three layers start on builtin:0, so any file after the scan came from the scan's random
    // pick.
    for (int layer = 0; layer < 3; ++layer)
        processor.setSource (layer, SourceRef::builtIn (0));
    EXPECT_EQ (processor.sourceList (0).size(), 14u);

    const auto tonal = library.add (library.tonal(), { "one.wav" });
    const auto texture = library.add (library.texture(), { "air.aiff", "dust.wav" });
    EXPECT_EQ (processor.sourceList (0).size(), 14u) << "the lists change only by a rescan";

    const auto generation = processor.sourceGeneration.load();
    testsupport::ChangeCounter changes (processor);
    const auto entries = processor.history.size();
    // scan rereads the folders and gives each layer a random source; with files present the picks
    // are files, and with one tonal file both tonal layers get it.
    processor.scan();

    EXPECT_EQ (processor.sourceList (0).size(), 15u);
    EXPECT_EQ (processor.sourceList (2).size(), 9u);
    EXPECT_EQ (processor.getSource (0).file, tonal[0]);
    EXPECT_EQ (processor.getSource (1).file, tonal[0]);
    EXPECT_EQ (processor.getSource (2).kind(), SourceRef::Kind::file);
    // The rescan and one source change per layer each advance the generation.
    EXPECT_GE (processor.sourceGeneration.load(), generation + 4) << "the rescan and three source changes";
    EXPECT_LE (processor.history.size(), entries + 2);
    EXPECT_GE (changes.pumped(), 1);

    // One undo returns every layer to builtin:0, so the scan's three source changes form one undo
    // step.
    processor.undo();
    EXPECT_EQ (textOf (processor.getSource (0)), "builtin:0");
    EXPECT_EQ (textOf (processor.getSource (2)), "builtin:0");
}

TEST (SampleLibrary, ALibraryThatIsAFileOrMissingOffersOnlyBuiltIns)
{
    const testsupport::TemporaryLibrary library;
    // The tonal folder becomes a plain file and the texture folder is removed; neither can be
    // listed, so the lists fall back to built-ins and frozen recipes.
    library.tonal().deleteRecursively();
    library.tonal().replaceWithText ("a file where the folder should be");
    library.texture().deleteRecursively();

    halvane::HalvaneProcessor processor;
    EXPECT_EQ (processor.sourceList (0).size(), 14u);
    EXPECT_EQ (processor.sourceList (2).size(), 7u);
    juce::Random random (9);
    // With no texture files, a random texture pick can only be a built-in.
    EXPECT_EQ (processor.randomSource (2, random).kind(), SourceRef::Kind::builtIn);
}
} // namespace
