#pragma once

#include <cstdint>
#include <vector>

// What the X server itself knows of a window and the windows inside it: where they lie on the
// display and the pixels it shows. A hosted VST 3 editor draws into an X window of its own, inside
// the host's; nothing inside the host's process can paint it, so pictures and positions of it come
// from the server. Each call opens its own connection to the display named by DISPLAY. On
// Windows the ids are window handles, and the answers come from its window manager and screen.
namespace xdisplay
{
struct WindowGeometry
{
    unsigned long id = 0;
    int x = 0, y = 0; // on the root window, which is the display
    int width = 0, height = 0;
    int depth = 0; // 0 for the window asked about, 1 for its children...
    bool viewable = false;
};

/** The window and every window inside it, depth first (a window before its children, children
    bottom to top); empty when the window or the display cannot be read. */
std::vector<WindowGeometry> windowTree (unsigned long window);

/** Returns once the server has handled every request that reached it before, from any client, and
    has sent on what they made: input that a test sent (xdotool) is then on its way to the window's
    own connection. On Windows, where input reaches a window's queue as it is sent, at once. */
void roundTrip();

/** The windows directly on the display (the root window's children), bottom to top. A popup menu
    or any other window a program opens shows up here. */
std::vector<WindowGeometry> topLevelWindows();

struct WindowPixels
{
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb; // row by row from the top, alpha always 0xff
};

/** The pixels the server shows for a viewable window, its children included; empty when it cannot
    be read (not mapped, no display, a visual that is not true colour). */
WindowPixels readWindow (unsigned long window);
} // namespace xdisplay
