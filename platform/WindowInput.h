#pragma once

#include <memory>

namespace platform
{
/** What the window system knows of a window and of the mouse now, which JUCE's events may not
    have told: a window hidden under a held press gets no event for it, and the press's release
    may go to another window.

    On X it asks through a connection of its own, made at the first question and closed with it,
    so that its round trips take nothing out of the stream of events that JUCE reads; each
    question is one round trip to the server. Message thread only, while JUCE's windowing is up
    (as it is for as long as an editor is). */
class WindowInput
{
public:
    WindowInput();
    ~WindowInput();

    /** Whether a window (a JUCE peer's native handle) can take input: false once it, or a window
        around it, is hidden or minimised (on X, no longer viewable); true when the system
        cannot tell. */
    bool isWindowShown (void* nativeWindow);

    /** Whether every mouse button is up now, as the system has it, whatever JUCE has been told
        so far: a release may still be on its way to the window. False when it cannot tell. */
    bool areMouseButtonsUp();

private:
    struct Connection;
    /** The connection, made at the first call (on X; elsewhere none is needed). */
    Connection* connection();

    std::unique_ptr<Connection> opened;
};
} // namespace platform
