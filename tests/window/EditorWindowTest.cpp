#include "tests/support/ProgramPickingHost.h"
#include "tests/support/TextsInBoxes.h"
#include "tests/support/WaitUntil.h"
#include "tests/window/OffscreenEditor.h"
#include "tests/window/OwnPicture.h"
#include "tests/window/Pictures.h"
#include "tests/window/WindowSession.h"
#include "tools/testhost/PluginHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The plug-in's editor opened by the host in a real window while the demo phrase plays: what the X
// server shows, and how the editor lives through what a DAW does to its window.
namespace
{
using window::OffscreenEditor;
using window::Session;

using window::channelTolerance;
using window::showsOwnPicture;

::testing::AssertionResult showsOwnPicture (Session& session, const juce::String& stem)
{
    OffscreenEditor own (session.state(), session.viewOnDisplay());
    return showsOwnPicture (session, own, stem);
}

TEST (EditorWindow, ShowsWhatThePluginPaintsOffScreen)
{
    Session session;
    ASSERT_TRUE (session.isLoaded());
    ASSERT_NE (session.open(), nullptr) << "the X server never showed the plug-in's view";
    session.moveAway();

    EXPECT_TRUE (showsOwnPicture (session, "editor-window"));

    const auto server = session.picture();
    OffscreenEditor own (session.state(), session.viewOnDisplay());
    EXPECT_GT (window::distinctColours (server, 64), 16) << "the window is blank";
    const auto overBackdrop = window::compare (server, own.backdrop(), own.liveAreas(), channelTolerance);
    EXPECT_GT (overBackdrop.differingFraction(), 0.05) << "the window shows the backdrop alone";
}

// A DAW resizes the window from its frame; the plug-in's view answers with the size it takes.
TEST (EditorWindow, FollowsTheHostsResizeWithinItsLimits)
{
    Session session;
    ASSERT_TRUE (session.isLoaded());
    auto* window = session.open();
    ASSERT_NE (window, nullptr);
    session.moveAway();

    const auto design = session.viewOnDisplay();
    OffscreenEditor own (session.state(), design);
    auto& ownEditor = own.editor();
    const auto* limits = ownEditor.getConstrainer();
    ASSERT_NE (limits, nullptr);

    struct Step
    {
        const char* what;
        double factor;
    };
    for (const auto& step : { Step { "twice the design size", 2.0 }, Step { "below the smallest size", 0.3 },
                              Step { "the design size again", 1.0 } })
    {
        SCOPED_TRACE (step.what);
        const auto requested = (design.toDouble() * step.factor).getSmallestIntegerContainer();
        const auto expectedWidth = ownEditor.isResizable()
            ? juce::jlimit (limits->getMinimumWidth(), limits->getMaximumWidth(), requested.getWidth()) : design.getWidth();
        const auto expectedHeight = ownEditor.isResizable()
            ? juce::jlimit (limits->getMinimumHeight(), limits->getMaximumHeight(), requested.getHeight()) : design.getHeight();

        window->resizeContent (requested.getWidth(), requested.getHeight());
        const auto near = [] (int a, int b) { return std::abs (a - b) <= 1; };
        EXPECT_TRUE (Session::settleUntil ([&] {
            const auto view = session.viewOnDisplay();
            return near (view.getWidth(), expectedWidth) && near (view.getHeight(), expectedHeight);
        })) << "the view is " << session.viewOnDisplay().toString() << ", not " << expectedWidth << " x " << expectedHeight;
        EXPECT_TRUE (Session::settleUntil ([&] {
            return session.viewOnDisplay().getWidth() == window->getEditor()->getWidth()
                   && session.viewOnDisplay().getHeight() == window->getEditor()->getHeight();
        }));

        const auto view = session.viewOnDisplay();
        EXPECT_EQ (view.getWidth(), window->getEditor()->getWidth()) << "the host's window and the plug-in's view disagree";
        EXPECT_EQ (view.getHeight(), window->getEditor()->getHeight());
        EXPECT_GE (view.getWidth(), limits->getMinimumWidth());
        EXPECT_LE (view.getWidth(), limits->getMaximumWidth());
        EXPECT_GE (view.getHeight(), limits->getMinimumHeight());
        EXPECT_LE (view.getHeight(), limits->getMaximumHeight());
        if (limits->getFixedAspectRatio() > 0.0)
        {
            EXPECT_NEAR (view.getWidth(), view.getHeight() * limits->getFixedAspectRatio(), 1.0) << "the aspect is lost";
        }
        EXPECT_TRUE (showsOwnPicture (session, own, juce::String ("editor-resized-") + juce::String (step.factor, 1)));
        // The window shows what the plug-in paints, so every caption and badge the plug-in sets
        // whole into its box at this size is whole on the screen, and so is every knob's readout
        // with the widest value its parameter can show.
        EXPECT_EQ (testsupport::textsNotFitting (own.editor()), juce::String());
        EXPECT_EQ (testsupport::readoutsNotFitting (own.editor()), juce::String());
    }
}

// Every open and close builds and tears down the plug-in's view, its window and the timers
// behind it while the audio thread goes on; under AddressSanitizer a leak or a use after free
// on the way ends the program.
TEST (EditorWindow, ClosesAndOpensTwentyTimesWhileSoundPlays)
{
    Session session;
    ASSERT_TRUE (session.isLoaded());
    const auto windowsBefore = Session::shownWindows();
    const auto before = session.player().stats();

    for (int round = 1; round <= 20; ++round)
    {
        ASSERT_NE (session.open(), nullptr) << "opening number " << round;
        session.close();
        ASSERT_TRUE (testsupport::deliverPostedMessages());
    }
    EXPECT_TRUE (Session::settleUntil ([&] { return Session::windowsShownSince (windowsBefore).empty(); }))
        << "a closed editor left a window on the display";

    ASSERT_NE (session.open(), nullptr);
    session.moveAway();
    EXPECT_TRUE (showsOwnPicture (session, "editor-reopened"));
    // However slowly the machine lets it render, the audio thread goes on beside the editor.
    EXPECT_TRUE (Session::settleUntil ([&] { return session.player().stats().blocks - before.blocks > 100; }))
        << "the audio thread stalled";
    session.close();

    const auto after = session.player().stats();
    EXPECT_EQ (after.nonFinite, 0);
    EXPECT_GT (after.peak, 0.01f) << "nothing sounded";
}

// A host may restore a project's state block, or load a program, from a thread of its own while
// the editor is open; the editor then shows the sound it restored.
TEST (EditorWindow, ShowsASoundRestoredFromAnotherThread)
{
    Session session;
    ASSERT_TRUE (session.isLoaded());
    ASSERT_NE (session.open(), nullptr);
    session.moveAway();

    auto restored = session.stateTree().createCopy();
    ASSERT_TRUE (restored.isValid());
    for (const auto& [id, value] : { std::pair<const char*, double> { "t1_vol", -14.0 }, { "t1_pan", 40.0 },
                                     { "t2_fine", -35.0 }, { "cutoff", 300.0 }, { "reso", 4.0 } })
        restored.getChildWithProperty ("id", id).setProperty ("value", value, nullptr);
    const auto block = testhost::hostStateWith (session.instance(), restored);
    const auto before = session.state();

    std::atomic<bool> done { false };
    // JUCE's host hands a program change on to the plug-in twice, with the next block and to its
    // controller from a 60 Hz timer on the message thread, so the thread waits for each to arrive
    // before it goes on: a restore sent sooner is overtaken by the program it followed.
    const testsupport::TimerRounds sixtyHertz (1000 / 60);
    std::thread host ([&] {
        for (int program = 3; program <= 12; program += 3)
        {
            session.instance().setCurrentProgram (program);
            EXPECT_TRUE (testsupport::pollUntil ([&] { return (int) session.stateTree().getProperty ("preset") == program; }))
                << "program " << program << " never reached the plug-in";
            const auto seen = sixtyHertz.count();
            EXPECT_TRUE (testsupport::pollUntil ([&] { return sixtyHertz.count() >= seen + 2; }));
        }
        session.instance().setStateInformation (block.getData(), (int) block.getSize());
        done = true;
    });
    // The message thread runs on meanwhile, as a host's does.
    const auto finished = Session::settleUntil ([&] { return done.load(); });
    host.join();
    ASSERT_TRUE (finished);
    EXPECT_NEAR ((double) session.stateTree().getChildWithProperty ("id", "cutoff").getProperty ("value"), 300.0, 0.05);

    EXPECT_TRUE (showsOwnPicture (session, "editor-restored"));

    // And the restored sound is not what the window showed before.
    OffscreenEditor earlier (before, session.viewOnDisplay());
    const auto fromBefore = window::compare (session.picture(), earlier.picture(), earlier.liveAreas(), channelTolerance);
    EXPECT_GT (fromBefore.differing, 0) << "the restore changed nothing that the window shows";
}

// A DAW picks a program from its own preset list on its message thread, which is the plug-in's too
// while the view is open. The plug-in calls the host back only once that call has returned: a
// host that holds a lock across the call and takes it again when called back (Ardour 7.3 to 8.6)
// froze for good. The host still ends with the program's sound.
TEST (EditorWindow, CallsTheHostBackForAProgramItPicksOnlyOnceItsCallHasReturned)
{
    Session session;
    ASSERT_TRUE (session.isLoaded());
    ASSERT_NE (session.open(), nullptr);
    const auto program = testhost::findProgram (session.instance(), "Hoar Glass");
    ASSERT_GE (program, 0);

    testsupport::ProgramPickingHost host (session.instance());
    host.pick (program);
    EXPECT_EQ (host.toldInCall.load(), 0) << "the plug-in called the host back inside the host's call";
    EXPECT_TRUE (Session::settleUntil ([&] {
        return session.parameter ("cutoff")->getCurrentValueAsText() == "180 Hz"
               && session.parameter ("attack")->getCurrentValueAsText() == "0.02 s";
    })) << "the host does not hold the program's sound";
}
} // namespace
