/*
 * Tests the platform layer against the real system: the user folders under a temporary home,
 * environment variables, and the two counters measured against steady_clock. Off Windows, a test
 * checks that openInFileBrowser runs xdg-open, found through PATH, with the folder as its only
 * argument and no shell in between.
 */
#include "platform/Platform.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
TEST (Platform, TheUsersFoldersComeFromTheSystem)
{
    const testsupport::ScopedTemporaryHome home;
    const auto music = home.folder().getChildFile ("Music");
    // Music must exist on disk before the test compares it with musicFolder.
    ASSERT_TRUE (music.createDirectory());

    EXPECT_EQ (platform::documentsFolder(), home.documents());
    EXPECT_EQ (platform::musicFolder(), music);
}

TEST (Platform, EnvironmentVariablesReadAsSetAndEmptyWhenUnset)
{
    const auto* name = "TW_PLATFORM_TEST_VARIABLE";
    {
        const testsupport::ScopedEnvironmentVariable variable (name, "C:\\Samples\\Pads");
        EXPECT_EQ (platform::environmentVariable (name), "C:\\Samples\\Pads");
    }
    // Once the scoped variable is gone, the name reads as an empty string.
    EXPECT_EQ (platform::environmentVariable (name), juce::String());
}

TEST (Platform, BothCountersFollowTheClock)
{
    using Clock = std::chrono::steady_clock;
    const auto outerStart = Clock::now();
    const auto ticks = platform::highResolutionCounter();
    const auto milliseconds = platform::millisecondCounter();
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    // The tick difference divided by ticks per second gives elapsed seconds.
    const auto seconds = (double) (platform::highResolutionCounter() - ticks)
                       / (double) platform::highResolutionTicksPerSecond();
    const auto elapsed = platform::millisecondCounter() - milliseconds;
    const auto outer = std::chrono::duration<double> (Clock::now() - outerStart).count();

    // Lower bounds from the sleep; upper ones from the steady clock read around both, which took
    // as long as the machine made it take.
    EXPECT_GE (seconds, 0.09);
    EXPECT_LE (seconds, outer + 0.002);
    EXPECT_GE (elapsed, 80u) << "the tick may lag by one period";
    EXPECT_LE (elapsed, (std::uint32_t) (outer * 1000.0) + 20u) << "the tick may lag by one period";
}

#if ! JUCE_WINDOWS
// A stand-in xdg-open records the arguments it gets; a folder name that a shell would read as
// commands must arrive as one plain argument and run nothing.
TEST (Platform, AFolderOpensWithItsPathAsOneArgumentAndNoShell)
{
    const auto scratch = testsupport::uniqueTemporaryFolder ("open-folder");
    const auto bin = scratch.getChildFile ("bin");
    const auto opener = bin.getChildFile ("xdg-open");
    const auto record = scratch.getChildFile ("arguments");
    ASSERT_TRUE (bin.createDirectory());
    // The script writes each argument on its own line to a .part file and then renames it, so the
    // record file appears only when it is complete and polling for its existence is enough.
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.part\" && mv \"$0.part\" \""
                                         + record.getFullPathName() + "\"\n", false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));
    // bin comes first in PATH, so the recording script is the xdg-open that gets run.
    const testsupport::ScopedEnvironmentVariable path ("PATH", bin.getFullPathName() + ":/usr/bin:/bin");

    // The quote, $(), backticks and semicolon would each run mkdir if a shell parsed the path.
    const auto folder = scratch.getChildFile ("Pads \" $(mkdir shelled) `mkdir ticked` ; mkdir plain");
    ASSERT_TRUE (folder.createDirectory());
    const auto previous = juce::File::getCurrentWorkingDirectory();
    scratch.setAsCurrentWorkingDirectory();

    platform::openInFileBrowser (folder);
    EXPECT_TRUE (testsupport::pollUntil ([&] { return record.existsAsFile(); }, 10)) << "the opener never ran";
    // The old working directory is restored before the checks, so a failure does not leave it
    // changed.
    previous.setAsCurrentWorkingDirectory();

    EXPECT_EQ (record.loadFileAsString(), folder.getFullPathName() + "\n") << "one argument, for the folder only";
    for (const auto* made : { "shelled", "ticked", "plain" })
        EXPECT_FALSE (scratch.getChildFile (made).exists()) << made;
    scratch.deleteRecursively();
}
#endif
} // namespace
