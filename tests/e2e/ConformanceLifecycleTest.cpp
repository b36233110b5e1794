/*
 * Tests here create and destroy Sessions in states a host may leave them in. startLoads pushes an
 * edited state that points the layers at a sample file from a TemporaryLibrary, at a frozen render
 * and at a file that does not exist. Fifty sessions come and go in a row, cycling through three
 * kinds. Four play at once, each on its own thread, while this thread reads their state. An editor
 * is also created and deleted around playback.
 */
#include "tests/e2e/ConformancePhrases.h"
#include "tests/e2e/ConformanceSession.h"
#include "tests/support/TemporaryLibrary.h"
#include "tools/testhost/PluginHost.h"

#include <gtest/gtest.h>

#include <thread>

// Instances come and go the way a validator and a busy project make them: many in a row, some
// deleted with notes sounding or sources loading, several rendering at once, the editor opened.
namespace
{
using conformance::CaseScope;
using conformance::Session;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// Gives the layers sources that load in the background: a file, a frozen render and a missing file.
void startLoads (Session& session, const juce::File& file, int frozen)
{
    // The state tree is read, its EXTRA child edited, and the whole tree sent back through
    // setStateInformation.
    auto tree = testhost::processorTreeOf (session.instance());
    auto extra = tree.getChildWithName ("EXTRA");
    extra.setProperty ("layer0", file.getFullPathName(), nullptr);
    extra.setProperty ("layer1", "frozen:" + juce::String (frozen), nullptr);
    // A sibling of the real file that the library never wrote.
    extra.setProperty ("layer2", file.getSiblingFile ("missing.wav").getFullPathName(), nullptr);
    const auto state = testhost::hostStateWith (session.instance(), tree);
    session.instance().setStateInformation (state.getData(), (int) state.getSize());
}

TEST (ConformanceLifecycle, FiftyInstancesInARowSomeSoundingSomeLoading)
{
    const testsupport::TemporaryLibrary library;
    const auto file = library.add (library.tonal(), { "pad.wav" })[0];

    for (int i = 0; i < 50; ++i)
    {
        // Kind 0 is created and destroyed untouched, kind 1 loads and plays, and kind 2 only
        // plays. Kind 1 means i % 3 == 1, so i % 6 is only ever 1 or 4.
        const auto kind = i % 3;
        CaseScope scope ("Lifecycle", "instance " + std::to_string (i));
        Session session (sampleRate, blockSize);
        ASSERT_TRUE (session.isLoaded());

        if (kind == 1)
            startLoads (session, file, i % 6);
        if (kind != 0)
            session.play (conformance::chord (-1), blockSize * 4, blockSize); // deleted while sounding

        Session::expectClean (session.takeRecord(), "instance " + std::to_string (i));
    }
}

TEST (ConformanceLifecycle, SeveralInstancesEachRenderingOnItsOwnThread)
{
    constexpr int instances = 4;
    std::vector<std::unique_ptr<Session>> sessions;
    for (int i = 0; i < instances; ++i)
    {
        sessions.push_back (std::make_unique<Session> (sampleRate, blockSize));
        ASSERT_TRUE (sessions.back()->isLoaded());
    }

    // The records are sized up front, so each thread writes only its own slot and needs no lock.
    std::vector<conformance::AudioRecord> records (instances);
    std::vector<std::thread> threads;
    for (int i = 0; i < instances; ++i)
        threads.emplace_back ([&, i] {
            sessions[(size_t) i]->warmUpThread();
            // Seeds 1 to 4, so each thread plays its own chords.
            juce::Random random (i + 1);
            sessions[(size_t) i]->play (conformance::rollingChords (sampleRate, 1.0, random), (int) sampleRate, blockSize);
            records[(size_t) i] = sessions[(size_t) i]->takeRecord();
        });

    // Meanwhile the message thread does what a host's does: it saves each instance's state.
    for (int round = 0; round < 5; ++round)
        for (auto& session : sessions)
            EXPECT_TRUE (testhost::processorTreeOf (session->instance()).isValid());

    // All threads are joined before any record is read.
    for (auto& thread : threads)
        thread.join();

    for (int i = 0; i < instances; ++i)
    {
        CaseScope scope ("Lifecycle", "thread " + std::to_string (i));
        Session::expectClean (records[(size_t) i], "instance on thread " + std::to_string (i));
        EXPECT_GT (records[(size_t) i].peak, 0.001f) << "instance on thread " << i << " stayed silent";
    }
}

TEST (ConformanceLifecycle, EditorOpensAndClosesWhileTheInstancePlays)
{
    Session session (sampleRate, blockSize);
    ASSERT_TRUE (session.isLoaded());
    ASSERT_TRUE (session.instance().hasEditor());

    for (int round = 0; round < 3; ++round)
    {
        CaseScope scope ("Lifecycle", "editor " + std::to_string (round));
        // The unique_ptr owns the editor, and reset deletes it before the record is checked.
        std::unique_ptr<juce::AudioProcessorEditor> editor (session.instance().createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_GT (editor->getWidth(), 0);
        EXPECT_GT (editor->getHeight(), 0);

        // Eight blocks, with the chord's argument at two blocks.
        session.play (conformance::chord (blockSize * 2), blockSize * 8, blockSize);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50); // the editors' timers run
        editor.reset();
        Session::expectClean (session.takeRecord(), "editor round " + std::to_string (round));
    }
}
} // namespace
