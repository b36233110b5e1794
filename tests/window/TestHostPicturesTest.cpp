#include "tests/support/TemporaryFolder.h"
#include "tests/support/WaitUntil.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

// The test host program taking its pictures of the editor, as the Windows test runs it: however
// long the pictures wait, the program ends, and says which one it waited for.
namespace
{
TEST (TestHostPictures, GiveUpAtTheirCeilingSayingWhatTheyWaitedFor)
{
    const auto folder = testsupport::uniqueTemporaryFolder ("testhost-pictures");
    const auto picture = folder.getChildFile ("editor.png");
    // The first picture is due ten minutes after the window opens, and the ceiling comes after a
    // second: however long the window's first turns of the message loop take (seconds, on a
    // loaded machine with sanitizers), the ceiling comes first.
    juce::ChildProcess host;
    ASSERT_TRUE (host.start (juce::StringArray { SELVINT_TESTHOST, SELVINT_VST3_BUNDLE, "--demo", "--editor",
                                                 "--screenshot", picture.getFullPathName(), "--shot-at", "600",
                                                 "--must-move", "movement-trace", "--give-up-after", "1" }));
    ASSERT_TRUE (host.waitForProcessToFinish (testsupport::waitCeilingMilliseconds)) << "the test host never ended";
    const auto output = host.readAllProcessOutput();

    EXPECT_EQ (host.getExitCode(), 1u) << output;
    EXPECT_TRUE (output.contains ("testhost: gave up on the screenshots after ")) << output;
    EXPECT_TRUE (output.contains ("the first, due at 600 s, was not taken")) << output;
    EXPECT_FALSE (picture.exists());
    folder.deleteRecursively();
}
} // namespace
