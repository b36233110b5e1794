#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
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

/** A rectangle of a window, in the window's own pixels. */
struct WindowArea
{
    int x = 0, y = 0, width = 0, height = 0;
};

/** The part of the area that lies inside a window of this size (no width or height when none). */
inline WindowArea clippedTo (WindowArea area, int width, int height)
{
    const auto right = std::min (area.x + area.width, width), bottom = std::min (area.y + area.height, height);
    area.x = std::max (area.x, 0);
    area.y = std::max (area.y, 0);
    area.width = right - area.x;
    area.height = bottom - area.y;
    return area;
}

/** The pixels the server shows for a viewable window, its children included, or for an area of it
    (clipped to the window), which costs only what that area holds; empty when it cannot be read
    (not mapped, no display, a visual that is not true colour, an area outside the window). */
WindowPixels readWindow (unsigned long window, std::optional<WindowArea> area = {});
} // namespace xdisplay
