/*
 * Tests how the processor saves and restores its whole state as a block, and how it captures,
 * applies and compares sound snapshots. The helpers move between a processor's state, the binary
 * block and the ValueTree read from its XML. editedBlock saves the distinct sound from
 * makeDistinctSound and lets a case alter its tree first. A restore posts the undo-history reset
 * to the message thread, so tests pump messages before checking history. Unreadable blocks must
 * leave everything untouched, while readable blocks with bad fields fall back one field at a time.
 */
#include "framework/SoundSnapshot.h"
#include "tests/support/PlainValues.h"
#include "tests/support/ProcessorEvents.h"
#include "tests/support/StateTestProcessor.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

namespace
{
using testsupport::StateTestProcessor;

// With these programs the tests accept indices 0 to 2 and treat 3 as past the list; program 2 is
// the one expected to leave count at 7, the value the second entry gives it.
std::vector<ambient::BaseProcessor::Program> twoPrograms()
{
    return { { "First", { { "freq", 300.0f } } }, { "Second", { { "count", 7.0f } } } };
}

using testsupport::plain;
using testsupport::setPlain;

juce::MemoryBlock stateOf (ambient::BaseProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// An unreadable block yields an invalid tree rather than a null, so callers can test the result
// with isValid.
juce::ValueTree treeOf (const juce::MemoryBlock& block)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

// The inverse of treeOf: it writes a tree's XML in the processor's binary format so edited trees
// can go to setStateInformation.
juce::MemoryBlock blockOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), block);
    return block;
}

// A block with the right magic and length around any bytes at all.
juce::MemoryBlock withMagic (const void* payload, size_t size)
{
    // Layout: four magic bytes, a four-byte length in JUCE's little-endian order, the payload,
    // then one zero byte. The length covers only the payload, so a 12-byte payload makes a 21-byte
    // block.
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356); // "VC2!"
    out.writeInt ((int) size);
    out.write (payload, size);
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock blockOfText (const juce::String& text)
{
    // The length is the UTF-8 byte count, not the character count, so multi-byte text is framed
    // correctly.
    return withMagic (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

void restore (ambient::BaseProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// Delivers the messages posted to this thread and fails the test if they could not be delivered.
void pumpMessages()
{
    EXPECT_TRUE (testsupport::deliverPostedMessages());
}

// A sound away from every default, on every kind of parameter and every part of the state.
void makeDistinctSound (StateTestProcessor& processor)
{
    // Count is left at the 7 program 2 gives it, as the round-trip test checks, while freq, on and
    // mode are set away from their defaults below.
    processor.setCurrentProgram (2);
    setPlain (processor, "freq", 2500.0f);
    setPlain (processor, "on", 0.0f);
    setPlain (processor, "mode", 2.0f);
    // Range index 0 belongs to freq and index 1 to count, as the VARY properties checked later
    // show.
    processor.setVaryRange (0, 0.25f);
    processor.setVaryRange (1, 0.5f);
    processor.vary.rateIndex = 5;
    // Written straight into the tree rather than through setRandomAmount; 0.75 lies inside [0, 1]
    // either way.
    processor.parameters.state.setProperty ("randomAmount", 0.75, nullptr);
    processor.setPresetName ("My Sound");
    processor.setLayerSource ("frozen:3");
}

// A saved block of the distinct sound, altered by the given edit of its tree.
juce::MemoryBlock editedBlock (const std::function<void (juce::ValueTree&)>& edit)
{
    StateTestProcessor source (twoPrograms());
    makeDistinctSound (source);
    auto tree = treeOf (stateOf (source));
    edit (tree);
    return blockOf (tree);
}

TEST (StateBlock, RoundTripIntoAFreshProcessorRestoresTheWholeState)
{
    StateTestProcessor source (twoPrograms());
    makeDistinctSound (source);
    const auto block = stateOf (source);

    StateTestProcessor fresh (twoPrograms());
    restore (fresh, block);

    for (const auto* id : { "freq", "count", "on", "mode" })
        EXPECT_FLOAT_EQ (plain (fresh, id), plain (source, id)) << id;
    EXPECT_FLOAT_EQ (plain (fresh, "count"), 7.0f);
    EXPECT_FLOAT_EQ (fresh.getVaryRange (0), 0.25f);
    EXPECT_FLOAT_EQ (fresh.getVaryRange (1), 0.5f);
    EXPECT_EQ (fresh.vary.rateIndex.load(), 5);
    // Two ranges are non-zero in the distinct sound, so two are active after the restore.
    EXPECT_EQ (fresh.vary.activeCount.load(), 2);
    EXPECT_EQ (fresh.getCurrentProgram(), 2);
    EXPECT_EQ (fresh.getPresetName(), "My Sound");
    EXPECT_DOUBLE_EQ ((double) fresh.parameters.state.getProperty ("randomAmount"), 0.75);
    EXPECT_EQ (fresh.getLayerSource(), "frozen:3");
    EXPECT_FLOAT_EQ (*fresh.getParameterPointer ("freq"), 2500.0f) << "the engine's cell follows the restore";

    // A restore posts the history reset instead of doing it, so until messages are pumped the
    // history is still empty.
    EXPECT_TRUE (fresh.history.empty()) << "the history is reset on the message thread, later";
    pumpMessages();
    ASSERT_EQ (fresh.history.size(), 1u);
    EXPECT_EQ (fresh.historyIndex, 0);
    // The single entry matches both the restored sound and the sound it was saved from.
    EXPECT_TRUE (ambient::snapshotsEqual (fresh.history[0], fresh.captureSnapshot()));
    EXPECT_TRUE (ambient::snapshotsEqual (fresh.history[0], source.captureSnapshot()));
}

TEST (StateBlock, IsOneLineBinaryXmlOfTheParameterTree)
{
    StateTestProcessor processor (twoPrograms());
    makeDistinctSound (processor);
    const auto block = stateOf (processor);
    const auto* bytes = static_cast<const char*> (block.getData());

    // 9 bytes is the framing alone, so at least one byte of XML must follow.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    // For a 500-byte block the length reads 491: 500 less 4 magic, 4 length and 1 terminator
    // bytes.
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
    // The XML starts after the 8 header bytes and runs to the terminating zero.
    const juce::String text (juce::CharPointer_UTF8 (bytes + 8));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // No carriage return or line feed anywhere: the XML is one line.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto tree = treeOf (block);
    EXPECT_EQ (tree.getType().toString(), "PARAMS");
    EXPECT_EQ ((int) tree.getProperty ("preset"), 2);
    EXPECT_EQ (tree.getProperty ("presetName").toString(), "My Sound");
    EXPECT_DOUBLE_EQ ((double) tree.getProperty ("randomAmount"), 0.75);
    for (const auto* id : { "freq", "count", "on", "mode" })
        EXPECT_TRUE (tree.getChildWithProperty ("id", id).hasType ("PARAM")) << id;

    // EXTRA and VARY must be the last two children, in that order, after every PARAM.
    const auto count = tree.getNumChildren();
    ASSERT_GE (count, 2);
    EXPECT_TRUE (tree.getChild (count - 2).hasType ("EXTRA"));
    EXPECT_EQ (tree.getChild (count - 2).getProperty ("layer0").toString(), "frozen:3");
    EXPECT_TRUE (tree.getChild (count - 1).hasType ("VARY"));
    EXPECT_EQ (tree.getChildWithName ("EXTRA").getNumChildren(), 0);
    EXPECT_EQ (tree.getNumChildren(), 4 + 2) << "one PARAM per parameter, then EXTRA and VARY";
}

// Blocks a project file could hold that must leave the processor exactly as it was.
std::vector<std::pair<const char*, juce::MemoryBlock>> unreadableBlocks()
{
    // Another processor with freq at 50 supplies the truncated and zero-length blocks; if either
    // were read, freq would change and the snapshot check would catch it.
    StateTestProcessor other (twoPrograms());
    setPlain (other, "freq", 50.0f);
    const auto valid = stateOf (other);

    // Only a header, magic and length field, with no payload or terminator after it.
    juce::MemoryBlock eightBytes ("VC2!\x64\0\0\0", 8);

    juce::MemoryBlock noise;
    // Seed 7 makes the 600 bytes of noise the same on every run.
    juce::Random random (7);
    for (int i = 0; i < 600; ++i)
    {
        const auto byte = (char) random.nextInt (256);
        noise.append (&byte, 1);
    }

    // Keeps the first half of a valid block, so the header's length promises more than follows.
    juce::MemoryBlock truncated (valid.getData(), valid.getSize() / 2);
    // Zeroing bytes 4 to 7 clears the length field while the XML and terminator remain.
    juce::MemoryBlock lengthZero (valid);
    for (size_t i = 4; i < 8; ++i)
        lengthZero[i] = 0;

    // 100000 opened elements that are never closed, for a parse this deep.
    const auto deep = "<PARAMS>" + juce::String::repeatedString ("<a>", 100000);

    // The presetName bytes are not valid UTF-8.
    const char invalidUtf8[] = "<PARAMS presetName=\"\xff\xfe\"/>";

    return {
        { "empty", juce::MemoryBlock() },
        { "eight bytes", eightBytes },
        { "length of zero", lengthZero },
        { "truncated", truncated },
        { "noise", noise },
        { "noise after the magic", withMagic (noise.getData(), noise.getSize()) },
        { "text that is not XML", blockOfText ("hello, world") },
        { "unclosed root", blockOfText ("<PARAMS><PARAM id=\"freq\" value=\"50\"/>") },
        { "another root", blockOfText ("<VST3PluginState><PARAM id=\"freq\" value=\"50\"/></VST3PluginState>") },
        { "root in other case", blockOfText ("<params><PARAM id=\"freq\" value=\"50\"/></params>") },
        { "deeply nested", blockOfText (deep) },
        { "self-referencing entity",
          blockOfText ("<!DOCTYPE PARAMS [<!ENTITY a \"&a;&a;\">]><PARAMS presetName=\"&a;\"/>") },
        { "a repeated attribute", blockOfText ("<PARAMS><PARAM id=\"freq\" value=\"50\" value=\"60\"/></PARAMS>") },
        { "an attribute repeated as binary",
          blockOfText ("<PARAMS><PARAM id=\"freq\" value=\"50\" base64:value=\"AAAA\"/></PARAMS>") },
        { "a DTD behind a comment",
          blockOfText ("<!-- a --><!DOCTYPE PARAMS [<!ENTITY a \"b\">]><PARAMS presetName=\"&a;\"/>") },
        { "unterminated comment", blockOfText ("<PARAMS><!-- x <PARAM id=\"freq\" value=\"50\"/></PARAMS>") },
        { "invalid UTF-8", withMagic (invalidUtf8, sizeof (invalidUtf8) - 1) },
    };
}

TEST (StateBlock, UnreadableBlocksChangeNothingAndPostNothing)
{
    for (const auto& [what, block] : unreadableBlocks())
    {
        StateTestProcessor processor (twoPrograms());
        makeDistinctSound (processor);
        // One undoable edit on top of the distinct sound, pumped so the history has settled before
        // the counts are taken.
        processor.performUndoable ([&] { setPlain (processor, "freq", 4000.0f); });
        pumpMessages();
        const auto before = processor.captureSnapshot();
        const auto historyBefore = processor.history.size();
        const auto loadsBefore = processor.extraLoads;
        // Listens only from here, so only what the restore attempts report is counted.
        testsupport::ProcessorEvents events (processor);

        restore (processor, block);
        // A null pointer with a non-zero size must be refused as well; this applies only to
        // non-empty blocks, whose size makes the null call claim data.
        if (block.getSize() > 0)
            processor.setStateInformation (nullptr, (int) block.getSize());

        EXPECT_TRUE (ambient::snapshotsEqual (processor.captureSnapshot(), before)) << what;
        EXPECT_EQ (processor.getPresetName(), "My Sound") << what;
        EXPECT_EQ (processor.getCurrentProgram(), 2) << what;
        // extraLoads must not grow: an unreadable block never gets as far as loading the EXTRA
        // child.
        EXPECT_EQ (processor.extraLoads, loadsBefore) << what;
        EXPECT_TRUE (events.parameterChanges.empty()) << what;
        EXPECT_EQ (events.changeMessages(), 0) << what << ": no history reset was posted";
        EXPECT_EQ (processor.history.size(), historyBefore) << what;
    }
}

// A block whose text a person or a tool has been through: a byte-order mark in front and comments
// wherever XML allows them read as the sound they describe.
TEST (StateBlock, AByteOrderMarkAndCommentsAreRead)
{
    // The mark is given as UTF-8 bytes and put in front of the XML text.
    const auto byteOrderMark = juce::String::fromUTF8 ("\xef\xbb\xbf");
    StateTestProcessor source (twoPrograms());
    makeDistinctSound (source);
    const auto saved = stateOf (source);
    // Skips the 8 header bytes and drops the final zero, 9 bytes in all, leaving the XML text
    // alone.
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (saved.getData()) + 8, (int) saved.getSize() - 9);
    // Comments go after the declaration, before EXTRA, before the closing tag and after the root;
    // ASSERT_NE confirms at least one replacement found its target.
    const auto commented = text.replace ("?>", "?><!-- written by hand -->")
                               .replace ("<EXTRA", "<!-- the sources --><EXTRA")
                               .replace ("</PARAMS>", "<!--last--></PARAMS><!-- after -->");
    ASSERT_NE (commented, text);

    // Mark only, comments only, and both with another comment placed before the declaration.
    for (const auto& edited : { byteOrderMark + text, commented, byteOrderMark + "<!-- first -->" + commented })
    {
        StateTestProcessor processor (twoPrograms());
        restore (processor, blockOfText (edited));
        EXPECT_TRUE (ambient::snapshotsEqual (processor.captureSnapshot(), source.captureSnapshot())) << edited;
        EXPECT_EQ (processor.getPresetName(), "My Sound") << edited;
    }
}

TEST (StateBlock, NonFiniteOutOfRangeOrRepeatedValuesCountAsMissing)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::ValueTree&)> edit;
        std::function<void (StateTestProcessor&)> check;
    };

    auto setValueOf = [] (const char* id, const char* text) {
        return [id, text] (juce::ValueTree& tree) { tree.getChildWithProperty ("id", id).setProperty ("value", text, nullptr); };
    };
    auto setRoot = [] (const char* property, const char* text) {
        return [property, text] (juce::ValueTree& tree) { tree.setProperty (property, text, nullptr); };
    };
    auto removeRoot = [] (const char* property) {
        return [property] (juce::ValueTree& tree) { tree.removeProperty (property, nullptr); };
    };
    // freq's default is 1000; count is still the block's 7, showing one bad value does not discard
    // the rest.
    auto freqAtDefault = [] (StateTestProcessor& p) {
        EXPECT_FLOAT_EQ (plain (p, "freq"), 1000.0f);
        EXPECT_TRUE (std::isfinite (*p.getParameterPointer ("freq")));
        EXPECT_FLOAT_EQ (plain (p, "count"), 7.0f) << "the other parameters are restored";
    };
    auto randomAmountIs = [] (double amount) {
        return [amount] (StateTestProcessor& p) {
            EXPECT_DOUBLE_EQ ((double) p.parameters.state.getProperty ("randomAmount"), amount);
        };
    };
    auto programIs = [] (int index) {
        return [index] (StateTestProcessor& p) { EXPECT_EQ (p.getCurrentProgram(), index); };
    };

    // Worked outcomes: a second PARAM, EXTRA or VARY is ignored in favour of the first, and an
    // EXTRA carrying id and value is not read as a parameter. Preset 3, 40, -2 and nan fall to
    // program 0, while 1 is kept. A missing name reads "Init". Without VARY every range is 0, the
    // rate index is 13 and none is active. Without EXTRA the extra loader still runs once and is
    // told the data was not valid.
    const Case cases[] = {
        { "value nan", setValueOf ("freq", "nan"), freqAtDefault },
        { "value inf", setValueOf ("freq", "inf"), freqAtDefault },
        { "value -inf", setValueOf ("freq", "-inf"), freqAtDefault },
        { "value NaN", setValueOf ("freq", "NaN"), freqAtDefault },
        { "a later entry for the same id",
          [] (juce::ValueTree& t) { t.appendChild (juce::ValueTree ("PARAM", { { "id", "freq" } }), nullptr); },
          [] (StateTestProcessor& p) { EXPECT_FLOAT_EQ (plain (p, "freq"), 2500.0f); } },
        { "a second EXTRA",
          [] (juce::ValueTree& t) { t.appendChild (juce::ValueTree ("EXTRA", { { "layer0", "builtin:5" } }), nullptr); },
          [] (StateTestProcessor& p) { EXPECT_EQ (p.getLayerSource(), "frozen:3"); } },
        { "a second VARY",
          [] (juce::ValueTree& t) { t.appendChild (juce::ValueTree ("VARY", { { "freq", 0.1 } }), nullptr); },
          [] (StateTestProcessor& p) { EXPECT_FLOAT_EQ (p.getVaryRange (0), 0.25f); } },
        { "EXTRA first, with a parameter's id",
          [] (juce::ValueTree& t) {
              auto extra = t.getChildWithName ("EXTRA");
              t.removeChild (extra, nullptr);
              extra.setProperty ("id", "freq", nullptr);
              extra.setProperty ("value", 50.0, nullptr);
              t.addChild (extra, 0, nullptr);
          },
          [] (StateTestProcessor& p) {
              EXPECT_FLOAT_EQ (plain (p, "freq"), 2500.0f);
              EXPECT_EQ (p.getLayerSource(), "frozen:3");
          } },
        { "no random amount", removeRoot ("randomAmount"), randomAmountIs (ambient::defaultRandomAmount) },
        { "random amount nan", setRoot ("randomAmount", "nan"), randomAmountIs (ambient::defaultRandomAmount) },
        { "random amount inf", setRoot ("randomAmount", "inf"), randomAmountIs (ambient::defaultRandomAmount) },
        { "random amount kept", setRoot ("randomAmount", "0.5"), randomAmountIs (0.5) },
        { "no preset", removeRoot ("preset"), programIs (0) },
        { "preset 1", setRoot ("preset", "1"), programIs (1) },
        { "preset past the list", setRoot ("preset", "40"), programIs (0) },
        { "preset one past the list", setRoot ("preset", "3"), programIs (0) },
        { "preset negative", setRoot ("preset", "-2"), programIs (0) },
        { "preset nan", setRoot ("preset", "nan"), programIs (0) },
        { "no preset name", removeRoot ("presetName"),
          [] (StateTestProcessor& p) { EXPECT_EQ (p.getPresetName(), "Init"); } },
        { "range nan", [] (juce::ValueTree& t) { t.getChildWithName ("VARY").setProperty ("freq", "nan", nullptr); },
          [] (StateTestProcessor& p) {
              EXPECT_EQ (p.getVaryRange (0), 0.0f);
              EXPECT_FLOAT_EQ (p.getVaryRange (1), 0.5f);
          } },
        { "no VARY", [] (juce::ValueTree& t) { t.removeChild (t.getChildWithName ("VARY"), nullptr); },
          [] (StateTestProcessor& p) {
              EXPECT_EQ (p.getVaryRange (1), 0.0f);
              EXPECT_EQ (p.vary.rateIndex.load(), 13);
              EXPECT_EQ (p.vary.activeCount.load(), 0);
          } },
        { "no EXTRA", [] (juce::ValueTree& t) { t.removeChild (t.getChildWithName ("EXTRA"), nullptr); },
          [] (StateTestProcessor& p) {
              EXPECT_FALSE (p.lastExtraWasValid);
              EXPECT_EQ (p.extraLoads, 1);
          } },
    };

    // Each case also checks that the restore left one history entry and that the fallback values
    // survive a second save and restore unchanged.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StateTestProcessor processor (twoPrograms());
        restore (processor, editedBlock (c.edit));
        c.check (processor);
        pumpMessages();
        EXPECT_EQ (processor.history.size(), 1u);
        EXPECT_FALSE (processor.canUndo()) << "the restored sound is the history's only entry, and still the sound";

        StateTestProcessor reloaded (twoPrograms());
        restore (reloaded, stateOf (processor));
        EXPECT_TRUE (ambient::snapshotsEqual (reloaded.captureSnapshot(), processor.captureSnapshot()))
            << "saved and restored again, the sound stays";
        EXPECT_EQ (reloaded.getLayerSource(), processor.getLayerSource());
    }
}

TEST (StateBlock, AParameterMissingFromTheBlockGoesToItsDefaultWithoutGestures)
{
    StateTestProcessor processor (twoPrograms());
    // Both values are overwritten by the restore: freq takes the block's 2500, and count, absent
    // from the block, goes to its default of 4.
    setPlain (processor, "count", 2.0f);
    setPlain (processor, "freq", 100.0f);
    testsupport::ProcessorEvents events (processor);

    restore (processor, editedBlock ([] (juce::ValueTree& tree) {
                 tree.removeChild (tree.getChildWithProperty ("id", "count"), nullptr);
             }));

    EXPECT_FLOAT_EQ (plain (processor, "count"), 4.0f);
    EXPECT_FLOAT_EQ (plain (processor, "freq"), 2500.0f);
    const auto countIndex = processor.getParameter ("count")->getParameterIndex();
    // The host hears of count's change, but the restore begins and ends no gestures.
    EXPECT_NE (std::find (events.parameterChanges.begin(), events.parameterChanges.end(), countIndex),
               events.parameterChanges.end())
        << "the host is told";
    EXPECT_TRUE (events.gestureBegins.empty());
    EXPECT_TRUE (events.gestureEnds.empty());
}

// Exists for the sanitizers: a restore posts a reset of the undo history, which must find the
// processor gone; without the address sanitizer a call into the freed processor may pass unseen.
TEST (StateBlock, HistoryResetAfterTheProcessorIsGoneDoesNothing)
{
    // Held by unique_ptr so it can be destroyed while the posted reset still waits.
    auto processor = std::make_unique<StateTestProcessor> (twoPrograms());
    restore (*processor, editedBlock ([] (juce::ValueTree&) {}));
    processor.reset();
    pumpMessages(); // under the address sanitizer a dangling call would show here
    SUCCEED();
}

TEST (StateBlock, RestoreAndSaveOnHostThreadsWhileTheMessageThreadReadsTheName)
{
    StateTestProcessor processor (twoPrograms());
    const auto blockA = editedBlock ([] (juce::ValueTree& t) { t.setProperty ("presetName", "Alpha", nullptr); });
    const auto blockB = editedBlock ([] (juce::ValueTree& t) {
        t.setProperty ("presetName", "Beta", nullptr);
        t.setProperty ("preset", 1, nullptr);
    });

    std::atomic<bool> restoring { true };
    // i runs from 0 to 199 and odd i restores blockB, so the last restore is blockB: name "Beta",
    // program 1, as the checks after the joins expect.
    std::thread restorer ([&] {
        for (int i = 0; i < 200; ++i)
            restore (processor, i % 2 == 0 ? blockA : blockB);
        restoring = false;
    });
    // Saves while restores run; each saved name must be one of the restored names or "Init", never
    // a mix.
    std::thread saver ([&] {
        while (restoring)
        {
            const auto tree = treeOf (stateOf (processor));
            const auto name = tree.getProperty ("presetName").toString();
            EXPECT_TRUE (name == "Alpha" || name == "Beta" || name == "Init") << name;
        }
    });

    // This thread acts as the message thread, reading the name and delivering posted history
    // resets while the other two run.
    while (restoring)
    {
        const auto name = processor.getPresetName();
        EXPECT_TRUE (name == "Alpha" || name == "Beta" || name == "Init") << name;
        pumpMessages();
    }
    restorer.join();
    saver.join();
    pumpMessages();

    EXPECT_EQ (processor.getPresetName(), "Beta");
    EXPECT_EQ (processor.getCurrentProgram(), 1);
    // However many resets the 200 restores posted, the history ends with one entry.
    EXPECT_EQ (processor.history.size(), 1u);
}

//==============================================================================
TEST (SoundSnapshot, LeavesOutTheRandomAmountAndNameAndEndsWithExtraAndVary)
{
    StateTestProcessor processor (twoPrograms());
    makeDistinctSound (processor);
    const auto snapshot = processor.captureSnapshot();

    EXPECT_FALSE (snapshot.hasProperty ("randomAmount"));
    EXPECT_FALSE (snapshot.hasProperty ("presetName"));
    const auto count = snapshot.getNumChildren();
    EXPECT_TRUE (snapshot.getChild (count - 2).hasType ("EXTRA"));
    EXPECT_EQ (snapshot.getChild (count - 2).getProperty ("layer0").toString(), "frozen:3");
    EXPECT_TRUE (snapshot.getChild (count - 1).hasType ("VARY"));
    // VARY stores range index 1 under count, 0.5 here.
    EXPECT_FLOAT_EQ ((float) snapshot.getChildWithName ("VARY").getProperty ("count"), 0.5f);
    EXPECT_TRUE (processor.parameters.state.hasProperty ("randomAmount")) << "the live tree keeps it";

    // Changing the live parameter must leave the snapshot's 2500, since the snapshot is a separate
    // copy.
    setPlain (processor, "freq", 60.0f);
    EXPECT_FLOAT_EQ ((float) snapshot.getChildWithProperty ("id", "freq").getProperty ("value"), 2500.0f)
        << "a snapshot shares nothing with the live tree";
}

TEST (SoundSnapshot, ApplySetsEveryParameterInAGestureAndLeavesNameAndAmount)
{
    StateTestProcessor source (twoPrograms());
    makeDistinctSound (source);
    auto snapshot = source.captureSnapshot();
    // mode gets a non-finite value and on loses its entry, so both fallbacks are tested in one
    // apply.
    snapshot.getChildWithProperty ("id", "mode").setProperty ("value", "nan", nullptr);
    snapshot.removeChild (snapshot.getChildWithProperty ("id", "on"), nullptr);

    StateTestProcessor target (twoPrograms());
    setPlain (target, "mode", 1.0f);
    setPlain (target, "on", 0.0f);
    target.setPresetName ("Kept");
    testsupport::ProcessorEvents events (target);
    target.applySnapshot (snapshot);

    EXPECT_FLOAT_EQ (plain (target, "freq"), 2500.0f);
    EXPECT_FLOAT_EQ (plain (target, "count"), 7.0f);
    EXPECT_FLOAT_EQ (plain (target, "mode"), 0.0f) << "a non-finite value counts as missing: the default";
    EXPECT_FLOAT_EQ (plain (target, "on"), 1.0f) << "a missing parameter goes to its default";
    EXPECT_FLOAT_EQ (target.getVaryRange (1), 0.5f);
    EXPECT_EQ (target.vary.rateIndex.load(), 5);
    EXPECT_EQ (target.getLayerSource(), "frozen:3");
    EXPECT_EQ (target.getPresetName(), "Kept");
    // The target's amount was never set, so it still holds the default; applying leaves the amount
    // alone.
    EXPECT_DOUBLE_EQ ((double) target.parameters.state.getProperty ("randomAmount"), ambient::defaultRandomAmount);
    // One gesture per parameter, four in all, each begun and ended.
    EXPECT_EQ (events.gestureBegins.size(), 4u);
    EXPECT_EQ (events.gestureEnds.size(), 4u);

    events.gestureBegins.clear();
    target.applySnapshot (snapshot);
    // freq and count are set again though already equal, giving 2 gestures; mode and on, whose
    // entries are non-finite or missing, already sit at their defaults and get none.
    EXPECT_EQ (events.gestureBegins.size(), 2u) << "set again even when unchanged; one already at its default is left";
}

TEST (SoundSnapshot, EqualityAllowsRoundingButNotAnotherSound)
{
    // A minimal snapshot: one PARAM, an EXTRA with a second-layer source and an empty VARY.
    auto makeTree = [] (double freq) {
        juce::ValueTree tree ("PARAMS");
        juce::ValueTree param ("PARAM");
        param.setProperty ("id", "freq", nullptr).setProperty ("value", freq, nullptr);
        tree.appendChild (param, nullptr);
        tree.appendChild (juce::ValueTree ("EXTRA").setProperty ("layer1", "builtin:2", nullptr), nullptr);
        tree.appendChild (juce::ValueTree ("VARY"), nullptr);
        return tree;
    };

    struct Case
    {
        const char* what;
        double a, b;
        std::function<void (juce::ValueTree&)> edit;
        bool equal;
    };
    // The tolerance is relative: at 1 a gap of 1e-6 passes and 1e-4 fails, while at 1000 a gap of
    // 0.005 (5e-6 relative) passes and 0.02 fails. No absolute tolerance could pass 0.005 yet fail
    // 1e-4. NaN never compares equal and the preset property is ignored.
    const Case cases[] = {
        { "identical", 1.0, 1.0, {}, true },
        { "1e-6 at 1", 1.0, 1.000001, {}, true },
        { "1e-4 at 1", 1.0, 1.0001, {}, false },
        { "0.005 at 1000", 1000.0, 1000.005, {}, true },
        { "0.02 at 1000", 1000.0, 1000.02, {}, false },
        { "nan", 1.0, std::nan (""), {}, false },
        { "another second-layer source", 1.0, 1.0,
          [] (juce::ValueTree& t) { t.getChildWithName ("EXTRA").setProperty ("layer1", "builtin:3", nullptr); }, false },
        { "another range", 1.0, 1.0,
          [] (juce::ValueTree& t) { t.getChildWithName ("VARY").setProperty ("freq", 0.1, nullptr); }, false },
        { "no VARY child", 1.0, 1.0, [] (juce::ValueTree& t) { t.removeChild (t.getChildWithName ("VARY"), nullptr); },
          false },
        { "only the preset differs", 1.0, 1.0, [] (juce::ValueTree& t) { t.setProperty ("preset", 4, nullptr); }, true },
        { "an extra parameter", 1.0, 1.0,
          [] (juce::ValueTree& t) {
              juce::ValueTree extra ("PARAM");
              extra.setProperty ("id", "gain", nullptr).setProperty ("value", 0.0, nullptr);
              t.appendChild (extra, nullptr);
          },
          false },
    };

    for (const auto& c : cases)
    {
        const auto a = makeTree (c.a);
        auto b = makeTree (c.b);
        if (c.edit)
            c.edit (b);
        EXPECT_EQ (ambient::snapshotsEqual (a, b), c.equal) << c.what;
        // Both argument orders must agree, so the comparison is shown to be symmetric.
        EXPECT_EQ (ambient::snapshotsEqual (b, a), c.equal) << c.what << " (reversed)";
    }
}
} // namespace
