/*
 * Each input call runs the xdotool command once with its own arguments. It counts as done only
 * when the process started, ended within the tests' one wait ceiling and exited with code 0.
 */
#include "tests/window/PointerAndKeys.h"

#include "tests/support/WaitUntil.h"

namespace window::input
{
namespace
{
bool xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command { "xdotool" };
    command.addArray (arguments);
    juce::ChildProcess process;
    // A process still running at the ceiling counts as failed. Its exit code is read only after it
    // has ended.
    return process.start (command, 0) && process.waitForProcessToFinish (testsupport::waitCeilingMilliseconds) && process.getExitCode() == 0;
}
} // namespace

bool moveTo (juce::Point<int> onDisplay)
{
    // Not --sync: it waits for a motion that never comes when the pointer is there already.
    return xdotool ({ "mousemove", juce::String (onDisplay.x), juce::String (onDisplay.y) });
}

bool pressButton (int button)
{
    return xdotool ({ "mousedown", juce::String (button) });
}

bool releaseButton (int button)
{
    return xdotool ({ "mouseup", juce::String (button) });
}

bool click (int count)
{
    // The final argument is the button, so this always clicks the left button, with 80 ms between
    // clicks; a count of 2 makes a double-click.
    return xdotool ({ "click", "--repeat", juce::String (count), "--delay", "80", "1" });
}

bool holdKey (const char* name)
{
    return xdotool ({ "keydown", name });
}

bool releaseKey (const char* name)
{
    return xdotool ({ "keyup", name });
}

bool tapKey (const char* name)
{
    return xdotool ({ "key", name });
}
} // namespace window::input
