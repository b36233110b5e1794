// The same questions asked of Windows: where the system's window manager has a window and its
// children, and what the screen shows there. Under Wine both answers come from the X server.
#include "tools/xdisplay/ServerWindows.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

namespace xdisplay
{
namespace
{
// Window handles carry 32 significant bits, sign-extended: an id holds them without loss.
unsigned long idOf (HWND window) { return (unsigned long) (std::uintptr_t) window; }
// Going through long, which is 32 bits on Windows, keeps the low 32 bits and sign-extends them to
// pointer width, undoing idOf.
HWND windowOf (unsigned long id) { return (HWND) (std::intptr_t) (long) id; }

// GetWindowRect gives the frame in screen coordinates; a handle that no longer names a window
// gives false.
bool describe (HWND window, int depth, WindowGeometry& geometry)
{
    RECT area {};
    if (! IsWindow (window) || ! GetWindowRect (window, &area))
        return false;
    geometry.id = idOf (window);
    geometry.x = area.left;
    geometry.y = area.top;
    geometry.width = area.right - area.left;
    geometry.height = area.bottom - area.top;
    geometry.depth = depth;
    geometry.viewable = IsWindowVisible (window) != FALSE;
    return true;
}

/** The window's direct children, bottom to top. */
std::vector<HWND> childrenOf (HWND window)
{
    std::vector<HWND> children;
    // GW_CHILD gives the topmost child and GW_HWNDNEXT steps down the stacking order.
    for (auto child = GetWindow (window, GW_CHILD); child != nullptr; child = GetWindow (child, GW_HWNDNEXT))
        children.push_back (child); // top to bottom
    // Reversed so the order is bottom to top, the same order the X server gives.
    std::reverse (children.begin(), children.end());
    return children;
}

void collect (HWND window, int depth, std::vector<WindowGeometry>& into)
{
    WindowGeometry geometry;
    if (! describe (window, depth, geometry))
        return;
    into.push_back (geometry);
    for (auto child : childrenOf (window))
        collect (child, depth + 1, into);
}

// EnumWindows calls this once for each top-level window, with LPARAM carrying the vector.
// Returning TRUE keeps the enumeration going, so a window that cannot be described is only
// skipped.
BOOL CALLBACK addTopLevel (HWND window, LPARAM windows)
{
    WindowGeometry geometry;
    if (describe (window, 1, geometry))
        reinterpret_cast<std::vector<WindowGeometry>*> (windows)->push_back (geometry);
    return TRUE;
}
} // namespace

std::vector<WindowGeometry> windowTree (unsigned long window)
{
    std::vector<WindowGeometry> tree;
    // A handle that names no window gives an empty tree, because describe fails on it.
    collect (windowOf (window), 0, tree);
    return tree;
}

// Input has already reached the window's queue, so there is nothing to wait for.
void roundTrip() {}

std::vector<WindowGeometry> topLevelWindows()
{
    std::vector<WindowGeometry> windows;
    EnumWindows (addTopLevel, (LPARAM) &windows); // top to bottom
    std::reverse (windows.begin(), windows.end());
    return windows;
}

WindowPixels readWindow (unsigned long id, std::optional<WindowArea> area)
{
    WindowPixels pixels;
    WindowGeometry geometry;
    // A window that is hidden or gone gives empty pixels.
    if (! describe (windowOf (id), 0, geometry) || ! geometry.viewable)
        return pixels;
    const auto read = clippedTo (area.value_or (WindowArea { 0, 0, geometry.width, geometry.height }),
                                 geometry.width, geometry.height);
    if (read.width <= 0 || read.height <= 0)
        return pixels;

    // Drawing this thread has batched is sent out before the screen is copied.
    GdiFlush();
    auto* screen = GetDC (nullptr);
    auto* memory = CreateCompatibleDC (screen);
    BITMAPINFO format {};
    format.bmiHeader.biSize = sizeof (format.bmiHeader);
    format.bmiHeader.biWidth = read.width;
    format.bmiHeader.biHeight = -read.height; // rows from the top
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    auto* bitmap = CreateDIBSection (memory, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr)
    {
        auto* previous = SelectObject (memory, bitmap);
        // The copy comes from the screen at the window's position plus the area's offset, so it
        // holds whatever the screen shows there. When the copy fails, the pixels stay empty.
        if (BitBlt (memory, 0, 0, read.width, read.height, screen, geometry.x + read.x, geometry.y + read.y, SRCCOPY))
        {
            const auto* source = static_cast<const std::uint32_t*> (bits);
            pixels.width = read.width;
            pixels.height = read.height;
            // A 32-bit BI_RGB pixel holds blue, green, red and an unused byte, which read as a
            // little-endian word is 0x00RRGGBB; setting the top byte makes it opaque ARGB.
            pixels.argb.assign (source, source + (std::size_t) read.width * (std::size_t) read.height);
            for (auto& pixel : pixels.argb)
                pixel |= 0xff000000u;
        }
        // The earlier bitmap is selected back before this one is deleted, so the bitmap is not
        // deleted while it is still selected into the memory context.
        SelectObject (memory, previous);
        DeleteObject (bitmap);
    }
    DeleteDC (memory);
    // The screen context is given back on every path that got it, whether the copy worked or not.
    ReleaseDC (nullptr, screen);
    return pixels;
}
} // namespace xdisplay
