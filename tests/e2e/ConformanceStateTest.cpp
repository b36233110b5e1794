#include "tests/e2e/ConformancePhrases.h"
#include "tests/e2e/ConformanceSession.h"
#include "tests/support/WaitUntil.h"
#include "tools/testhost/PluginHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

// The state block saved and restored and programs loaded while the instance plays, and blocks written by an older
// layout of the same parameters.
namespace
{
using conformance::CaseScope;
using conformance::Session;

constexpr const char* area = "State";
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

double storedValue (const juce::ValueTree& tree, const char* id)
{
    return (double) tree.getChildWithProperty ("id", id).getProperty ("value");
}

// The host's audio thread playing chords on the session until stopped. Its warm-up moves a
// parameter and puts it back, so the constructor returns only once that is over: a case that
// read the parameter meanwhile would see the moved value.
class Playback
{
public:
    explicit Playback (Session& sessionToPlay)
        : session (sessionToPlay), thread ([this] { run(); })
    {
        warmedUp.get_future().wait();
    }

    /** Stops the thread and returns what it recorded. */
    conformance::AudioRecord stop()
    {
        playing = false;
        thread.join();
        return record;
    }

    /** The blocks played so far. */
    std::size_t blocksPlayed() const noexcept { return played.load(); }

private:
    void run()
    {
        session.warmUpThread();
        warmedUp.set_value();
        juce::Random random (3);
        const auto loopLength = (int) (sampleRate * 2.0);
        const auto notes = conformance::rollingChords (sampleRate, 2.0, random);
        juce::MidiBuffer slice;
        for (int start = 0; playing.load(); start = (start + blockSize) % loopLength)
        {
            slice.clear();
            slice.addEvents (notes, start, blockSize, -start);
            session.process (blockSize, slice);
            ++played;
        }
        record = session.takeRecord();
    }

    Session& session;
    std::atomic<bool> playing { true };
    std::atomic<std::size_t> played { 0 };
    conformance::AudioRecord record;
    std::promise<void> warmedUp;
    std::thread thread;
};

TEST (ConformanceState, SaveAndRestoreWhileTheAudioThreadPlays)
{
    CaseScope scope (area, "save, restore and load programs during playback");
    Session session (sampleRate, blockSize);
    ASSERT_TRUE (session.isLoaded());

    // Two sounds to swap between, with different layer sources.
    auto first = testhost::processorTreeOf (session.instance());
    auto second = first.createCopy();
    second.getChildWithProperty ("id", "cutoff").setProperty ("value", 300.0, nullptr);
    second.getChildWithProperty ("id", "t1_uni").setProperty ("value", 4.0, nullptr);
    second.getChildWithName ("EXTRA").setProperty ("layer0", "builtin:5", nullptr).setProperty ("layer1", "frozen:2", nullptr);
    const juce::MemoryBlock states[] = { testhost::hostStateWith (session.instance(), first),
                                         testhost::hostStateWith (session.instance(), second) };

    Playback playback (session);

    // Every third round the host loads a factory program instead, as from its program menu.
    std::size_t programLoads = 0;
    for (int round = 0; round < 22; ++round)
    {
        const auto& state = states[round % 2];
        if (round % 3 == 2)
        {
            session.instance().setCurrentProgram (1 + round % 21);
            ++programLoads;
            // The host hands a program load to the audio side with its next block, where a
            // restore made before that block would be overwritten; a host's next action comes
            // later than that, so the case waits for two blocks however slowly the thread plays.
            const auto before = playback.blocksPlayed();
            EXPECT_TRUE (testsupport::waitUntil ([&] { return playback.blocksPlayed() >= before + 2; }));
        }
        else
            session.instance().setStateInformation (state.getData(), (int) state.getSize());
        juce::MemoryBlock saved;
        session.instance().getStateInformation (saved);
        EXPECT_GT (saved.getSize(), 0u);
        EXPECT_TRUE (testsupport::deliverPostedMessages());
    }
    auto record = playback.stop();

    // The host hands each program load to the audio side as a change of its program parameter.
    record.parameterChanges += programLoads;
    Session::expectClean (record, "state swapped during playback");
    EXPECT_GT (record.blocks, 0u);
    const auto last = testhost::processorTreeOf (session.instance());
    EXPECT_NEAR (storedValue (last, "cutoff"), 300.0, 0.05);
}

// A damaged project hands over a block that does not parse: nothing changes, and playing goes on.
TEST (ConformanceState, ADamagedBlockChangesNothingWhilePlaying)
{
    Session session (sampleRate, blockSize);
    ASSERT_TRUE (session.isLoaded());
    auto tree = testhost::processorTreeOf (session.instance());
    tree.getChildWithProperty ("id", "cutoff").setProperty ("value", 450.0, nullptr);
    const auto good = testhost::hostStateWith (session.instance(), tree);
    session.instance().setStateInformation (good.getData(), (int) good.getSize());

    const auto block = testhost::processorStateOf (session.instance());
    const auto bytes = [&] (std::size_t count) { return juce::MemoryBlock (block.getData(), juce::jmin (count, block.getSize())); };
    const auto withText = [&] (const juce::String& from, const juce::String& to) {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        const auto text = xml->toString().replace (from, to);
        juce::MemoryBlock out;
        out.append ("VC2!", 4);
        const auto length = (juce::uint32) text.getNumBytesAsUTF8() + 1;
        const auto stored = juce::ByteOrder::swapIfBigEndian (length);
        out.append (&stored, 4);
        out.append (text.toRawUTF8(), length);
        return out;
    };
    const auto overstatedLength = [&] {
        auto out = block;
        const auto huge = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x7ffffff0);
        out.copyFrom (&huge, 4, 4);
        return out;
    };

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "an empty block", {} },
        { "the header alone", bytes (8) },
        { "the first half of a block", bytes (block.getSize() / 2) },
        { "a length past the end", overstatedLength() },
        { "XML with a broken closing tag", withText ("</PARAMS>", "</PARAMX>") },
        { "another tree's XML", withText ("PARAMS", "OTHER") },
    };

    Playback playback (session);
    for (const auto& [name, damaged] : cases)
    {
        CaseScope scope (area, name);
        const auto state = testhost::hostStateWithBlock (session.instance(), damaged);
        session.instance().setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_NEAR (storedValue (testhost::processorTreeOf (session.instance()), "cutoff"), 450.0, 0.05) << name;
        EXPECT_TRUE (testsupport::deliverPostedMessages());
    }
    Session::expectClean (playback.stop(), "damaged blocks during playback");
}

// An older (or newer) layout of the same parameters: entries missing or unknown. The missing ones
// take their defaults, the unknown ones change nothing (they ride along in the tree, as JUCE's
// parameter tree keeps children it does not know), and every other parameter keeps its value.
TEST (ConformanceState, ABlockFromAnotherLayoutKeepsTheParametersItShares)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> missing;
        std::vector<const char*> extra;
    };
    const Case cases[] = {
        { "one parameter missing", { "shimmer" }, {} },
        { "several missing", { "t2_uni", "fdrift_sync", "rev_decay", "hp" }, {} },
        { "an unknown parameter", {}, { "legacy_drive" } },
        { "missing and unknown", { "glide", "t1_fine" }, { "old_width", "tx_rnd" } },
    };

    for (const auto& c : cases)
    {
        CaseScope scope (area, c.name);
        Session session (sampleRate, blockSize);
        ASSERT_TRUE (session.isLoaded());

        // The saved sound: every shared parameter away from its default.
        auto tree = testhost::processorTreeOf (session.instance());
        tree.getChildWithProperty ("id", "cutoff").setProperty ("value", 450.0, nullptr);
        tree.getChildWithProperty ("id", "voices").setProperty ("value", 6.0, nullptr);
        tree.getChildWithProperty ("id", "shimmer").setProperty ("value", 40.0, nullptr);
        tree.getChildWithProperty ("id", "glide").setProperty ("value", 1.0, nullptr);
        for (const auto* id : c.missing)
            tree.removeChild (tree.getChildWithProperty ("id", id), nullptr);
        for (const auto* id : c.extra)
        {
            juce::ValueTree entry ("PARAM");
            entry.setProperty ("id", id, nullptr).setProperty ("value", 0.5, nullptr);
            tree.appendChild (entry, nullptr);
        }

        // The instance first moves off every default, so that a missing entry must be reset.
        for (const char* id : { "shimmer", "glide", "hp" })
            session.automate (*session.parameter (id), 0.7f);
        session.process (blockSize);

        const auto state = testhost::hostStateWith (session.instance(), tree);
        session.instance().setStateInformation (state.getData(), (int) state.getSize());
        const auto got = testhost::processorTreeOf (session.instance());

        const auto isMissing = [&] (const char* id) {
            return std::find_if (c.missing.begin(), c.missing.end(), [id] (const char* m) { return juce::String (m) == id; })
                   != c.missing.end();
        };
        EXPECT_NEAR (storedValue (got, "cutoff"), 450.0, 0.05) << c.name;
        EXPECT_EQ ((int) storedValue (got, "voices"), 6) << c.name;
        EXPECT_NEAR (storedValue (got, "shimmer"), isMissing ("shimmer") ? 0.0 : 40.0, 0.01) << c.name;
        EXPECT_NEAR (storedValue (got, "glide"), isMissing ("glide") ? 0.0 : 1.0, 0.01) << c.name;
        EXPECT_NEAR (storedValue (got, "hp"), 20.0, 0.01) << c.name; // stored at, or defaulting to, 20 Hz
        int parameters = 0;
        for (const auto& child : got)
            parameters += child.hasProperty ("id") && session.parameter (child.getProperty ("id").toString()) != nullptr ? 1 : 0;
        EXPECT_EQ (parameters, 52) << c.name;

        session.play (conformance::chord (blockSize * 8), blockSize * 12, blockSize);
        Session::expectClean (session.takeRecord(), c.name);
    }
}
} // namespace
