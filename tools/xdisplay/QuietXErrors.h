#pragma once

namespace xdisplay
{
/** Replaces Xlib's default error handler, which ends the process, with one that ignores the
    error. JUCE installs its own handler only in a standalone app: a plug-in host or a test
    program on a bare X server (no window manager) otherwise dies on the first BadAtom or
    BadWindow that JUCE's window code provokes. Call it before JUCE opens the display. */
void ignoreXErrors();
}
