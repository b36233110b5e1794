/*
 * Tests how layer sources follow programs and round-trip through the state block. programSources
 * gives each program's three sources, with only Init drawing on library files. Loading a program
 * applies them, and undo reverts them. The EXTRA child of the state tree restores named layers,
 * clamps built-in numbers, falls back to a built-in for paths that name no usable audio file, and
 * keeps the stored name. Helpers turn layers into space-joined sourceRefText, rebuild a state
 * block with a chosen EXTRA tree, and wait on the message loop until background loads have
 * settled.
 */
#include "engine/processor/HalvaneProcessor.h"
#include "engine/processor/ProgramSources.h"
#include "tests/support/Fifo.h"
#include "tests/support/SystemPaths.h"
#include "tests/support/TemporaryLibrary.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>


namespace
{
using halvane::SourceRef;

juce::String textsOf (const std::array<SourceRef, 3>& refs)
{
    // Joined with single spaces, as in "builtin:1 builtin:0 builtin:1", which the expectations
    // compare against.
    return halvane::sourceRefText (refs[0]) + " " + halvane::sourceRefText (refs[1]) + " " + halvane::sourceRefText (refs[2]);
}

juce::String layersOf (const halvane::HalvaneProcessor& processor)
{
    return textsOf ({ processor.getSource (0), processor.getSource (1), processor.getSource (2) });
}

juce::MemoryBlock stateOf (halvane::HalvaneProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restore (halvane::HalvaneProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// A state block of the processor with its EXTRA child replaced (or removed, for an invalid tree).
juce::MemoryBlock stateWithExtra (halvane::HalvaneProcessor& processor, const juce::ValueTree& extra)
{
    const auto block = stateOf (processor);
    // The binary block is decoded back to XML and then to a ValueTree, so it can be edited and
    // encoded again.
    auto state = juce::ValueTree::fromXml (*juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()));
    // Any existing EXTRA is dropped first, so the result holds at most one EXTRA child.
    state.removeChild (state.getChildWithName ("EXTRA"), nullptr);
    if (extra.isValid())
        state.appendChild (extra.createCopy(), nullptr);

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*state.createXml(), result);
    return result;
}

juce::ValueTree extraOf (const char* layer0, const char* layer1, const char* layer2)
{
    juce::ValueTree extra ("EXTRA");
    // Null values are left out, so the tree names only the layers given; the tests use this to
    // check that an absent property leaves its layer alone.
    for (const auto& [key, value] : { std::pair { "layer0", layer0 }, { "layer1", layer1 }, { "layer2", layer2 } })
        if (value != nullptr)
            extra.setProperty (key, juce::String::fromUTF8 (value), nullptr);
    return extra;
}

// Loads finish on the loader thread and are installed by a message; run the loop until the layer
// has settled (loaded or failed).
bool settle (halvane::HalvaneProcessor& processor, int layer)
{
    // Returns the result of waitUntil, and the tests assert on it before they read any status.
    return testsupport::waitUntil ([&] { return ! processor.getSourceStatus (layer).isLoading; });
}

TEST (ProgramSources, EveryProgramGivesItsTableRow)
{
    using testsupport::systemFile;
    // The same systemFile mapping is applied to the expected texts through withSystemPaths, so the
    // paths compare equal.
    const std::vector<juce::File> none, oneTonal { systemFile ("/lib/Tonal/a.wav") },
        twoTonal { systemFile ("/lib/Tonal/a.wav"), systemFile ("/lib/Tonal/b.wav") }, oneTexture { systemFile ("/lib/Texture/t.wav") };

    struct Case
    {
        int program;
        const std::vector<juce::File>& tonal;
        const std::vector<juce::File>& texture;
        const char* expected;
    };
    // Under program 0, a single tonal file fills layers 0 and 1 and a texture fills layer 2; -1
    // falls back to Init's built-ins and ignores the files, and 99 gives the same row as 21.
    const Case cases[] = {
        { 0, none, none, "builtin:1 builtin:0 builtin:1" },
        { 0, oneTonal, none, "/lib/Tonal/a.wav /lib/Tonal/a.wav builtin:1" },
        { 0, twoTonal, oneTexture, "/lib/Tonal/a.wav /lib/Tonal/b.wav /lib/Texture/t.wav" },
        { 0, none, oneTexture, "builtin:1 builtin:0 /lib/Texture/t.wav" },
        { -1, twoTonal, oneTexture, "builtin:1 builtin:0 builtin:1" }, // only "Init" itself takes files
        { 1, twoTonal, oneTexture, "builtin:1 builtin:0 builtin:0" },
        { 3, none, none, "builtin:7 builtin:4 builtin:4" },
        { 9, none, none, "builtin:1 builtin:3 builtin:6" },
        { 10, twoTonal, oneTexture, "frozen:3 frozen:0 builtin:0" },
        { 12, none, none, "frozen:5 frozen:4 builtin:0" },
        { 17, none, none, "frozen:3 frozen:4 builtin:0" },
        { 18, twoTonal, oneTexture, "builtin:4 builtin:1 builtin:0" },
        { 19, none, none, "builtin:7 builtin:2 builtin:4" },
        { 20, none, none, "frozen:4 frozen:3 none" },
        { 21, none, none, "builtin:3 builtin:0 none" },
        { 99, none, none, "builtin:3 builtin:0 none" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (textsOf (halvane::programSources (c.program, c.tonal, c.texture)), testsupport::withSystemPaths (c.expected))
            << "program " << c.program;
}

TEST (ProgramSources, LoadingAProgramSetsItsSourcesAndInitUsesTheLibrary)
{
    // The library holds one tonal file, and a processor constructed afterwards is expected to give
    // Init's first two layers that file.
    const testsupport::TemporaryLibrary library;
    const auto tonal = library.add (library.tonal(), { "only.wav" });
    halvane::HalvaneProcessor processor;
    EXPECT_EQ (layersOf (processor), tonal[0].getFullPathName() + " " + tonal[0].getFullPathName() + " builtin:1")
        << "the constructor applies Init's sources";

    processor.setCurrentProgram (12);
    EXPECT_EQ (layersOf (processor), "frozen:5 frozen:4 builtin:0");
    processor.setCurrentProgram (20);
    EXPECT_EQ (layersOf (processor), "frozen:4 frozen:3 none");
    // undo must bring back the earlier program's sources, so a program change is one undoable step
    // for the sources too.
    processor.undo();
    EXPECT_EQ (layersOf (processor), "frozen:5 frozen:4 builtin:0");
}

TEST (ExtraState, SourcesRoundTripThroughTheStateBlock)
{
    const testsupport::TemporaryLibrary library;
    const auto files = library.add (library.tonal(), { "pad.wav" });
    const auto textures = library.add (library.texture(), { "wind.wav" });

    halvane::HalvaneProcessor original;
    original.setSource (0, SourceRef::fromFile (files[0]));
    original.setSource (1, SourceRef::frozen (2));
    original.setSource (2, SourceRef::fromFile (textures[0]));
    const auto block = stateOf (original);

    halvane::HalvaneProcessor restored;
    restore (restored, block);
    EXPECT_EQ (layersOf (restored), layersOf (original));
    ASSERT_TRUE (settle (restored, 0));
    ASSERT_TRUE (settle (restored, 2));
    EXPECT_FALSE (restored.getSourceStatus (0).hasError);
    EXPECT_EQ (restored.getSourceStatus (0).name, "pad");
    EXPECT_EQ (restored.getSourceStatus (2).name, "wind");
    // Saving the restored processor must reproduce the block byte for byte.
    EXPECT_EQ (stateOf (restored), block) << "what was restored is saved again unchanged";

    // The same sources again: nothing is reloaded.
    const auto generation = restored.sourceGeneration.load();
    restore (restored, block);
    EXPECT_EQ (restored.sourceGeneration.load(), generation);
}

TEST (ExtraState, OnlyWhatTheTreeNamesChanges)
{
    const testsupport::TemporaryLibrary library;
    halvane::HalvaneProcessor processor;
    processor.setSource (0, SourceRef::builtIn (5));
    processor.setSource (1, SourceRef::frozen (1));
    processor.setSource (2, SourceRef::none());
    const auto before = layersOf (processor);

    // Both a block with no EXTRA child and an invalid tree must leave every layer as it was.
    restore (processor, stateWithExtra (processor, {}));
    EXPECT_EQ (layersOf (processor), before) << "a block without EXTRA leaves every layer alone";
    processor.loadExtraState ({});
    EXPECT_EQ (layersOf (processor), before);

    // builtin:99 is expected to become builtin:7, while layers 0 and 2, which are not named, keep
    // builtin:5 and none.
    restore (processor, stateWithExtra (processor, extraOf (nullptr, "builtin:99", nullptr)));
    EXPECT_EQ (layersOf (processor), "builtin:5 builtin:7 none") << "a missing property leaves its layer, numbers are clamped";
}

TEST (ExtraState, AFailedSourceIsTriedAgainWhenTheStateNamesItAgain)
{
    const testsupport::TemporaryLibrary library;
    // The file is only named here; it is not written until after the first restore.
    const auto later = library.tonal().getChildFile ("later.wav");
    halvane::HalvaneProcessor processor;

    const auto block = stateWithExtra (processor, extraOf (nullptr, later.getFullPathName().toRawUTF8(), nullptr));
    restore (processor, block);
    ASSERT_TRUE (settle (processor, 1));
    EXPECT_TRUE (processor.getSourceStatus (1).hasError);
    EXPECT_EQ (processor.getSourceStatus (1).statusText, "File not found - playing built-in Pure Sine");

    // Restoring the identical block retries the load once the file exists; unlike an unchanged
    // source, a failed one is not left as it is.
    ASSERT_TRUE (testsupport::writeTestWav (later));
    restore (processor, block);
    ASSERT_TRUE (settle (processor, 1));
    EXPECT_FALSE (processor.getSourceStatus (1).hasError);
    EXPECT_EQ (processor.getSource (1).file, later);
}

// Paths in a state block come from outside: whatever they name, nothing outside a plain absolute
// audio file is opened, and the layer plays its fallback while the state keeps the name.
TEST (ExtraState, PathsThatNameNoAudioFileFallBackToTheBuiltIn)
{
    const testsupport::TemporaryLibrary library;
    const auto fifo = library.tonal().getChildFile ("pipe.wav");
    // Creating the fifo must succeed exactly where the system supports fifos.
    ASSERT_EQ (testsupport::makeFifo (fifo), testsupport::systemHasFifos());
    const auto text = library.tonal().getChildFile ("words.txt");
    ASSERT_TRUE (text.replaceWithText ("not audio"));
    ASSERT_TRUE (juce::File::getCurrentWorkingDirectory().isDirectory());

    struct Case
    {
        juce::String stored;
        const char* error;
    };
    // The first five entries must report "File not found"; for the fifo and the text file only the
    // fallback suffix is checked.
    const Case cases[] = {
        { "relative/pad.wav", "File not found" },
        { "C:\\Samples\\pad.wav", "File not found" },
        { "NONE", "File not found" },
        { library.tonal().getChildFile ("missing.wav").getFullPathName(), "File not found" },
        { library.tonal().getFullPathName(), "File not found" },
        { fifo.getFullPathName(), nullptr },
        { text.getFullPathName(), nullptr },
    };
    for (const auto& c : cases)
    {
        halvane::HalvaneProcessor processor;
        restore (processor, stateWithExtra (processor, extraOf (c.stored.toRawUTF8(), nullptr, nullptr)));
        ASSERT_TRUE (settle (processor, 0)) << c.stored;

        const auto status = processor.getSourceStatus (0);
        EXPECT_TRUE (status.hasError) << c.stored;
        EXPECT_TRUE (status.isBuiltIn) << c.stored;
        // For layer 0 the fallback named in the status is Warm Saw, while layer 1 in the test
        // above names Pure Sine.
        EXPECT_TRUE (status.statusText.endsWith (" - playing built-in Warm Saw")) << c.stored;
        if (c.error != nullptr)
        {
            EXPECT_TRUE (status.statusText.startsWith (c.error)) << c.stored << ": " << status.statusText;
        }
        // The state keeps the stored text even though the layer plays the fallback.
        EXPECT_EQ (halvane::sourceRefText (processor.getSource (0)), c.stored) << "the state still names it";
    }
}

TEST (ExtraState, DicingChangesOnlyTheLayersAsked)
{
    const testsupport::TemporaryLibrary library;
    halvane::HalvaneProcessor processor;
    for (int layer = 0; layer < 3; ++layer)
        processor.setSource (layer, SourceRef::builtIn (2));

    // Dicing layer 1 leaves layers 0 and 2 untouched, and the result must differ from what was
    // there.
    processor.diceSource (1);
    EXPECT_EQ (halvane::sourceRefText (processor.getSource (0)), "builtin:2");
    EXPECT_NE (halvane::sourceRefText (processor.getSource (1)), "builtin:2");
    EXPECT_EQ (halvane::sourceRefText (processor.getSource (2)), "builtin:2");

    processor.undo();
    EXPECT_EQ (layersOf (processor), "builtin:2 builtin:2 builtin:2") << "a dice is one undoable step";

    // An argument of -1 dices all three layers, and each one must change.
    processor.diceSource (-1);
    for (int layer = 0; layer < 3; ++layer)
        EXPECT_NE (halvane::sourceRefText (processor.getSource (layer)), "builtin:2") << layer;
}
} // namespace
