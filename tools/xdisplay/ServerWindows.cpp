// Kept apart from every JUCE translation unit: Xlib's macros (None, Bool, Status...) clash with
// JUCE's names.
#include "tools/xdisplay/ServerWindows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace xdisplay
{
namespace
{
// Lets a unique_ptr close the connection when it leaves scope, so every return path in the
// functions below ends the connection it opened.
struct DisplayCloser
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};

using Connection = std::unique_ptr<Display, DisplayCloser>;

// Null when the display named by DISPLAY cannot be opened; every caller tests the result before
// using it.
Connection connect()
{
    return Connection (XOpenDisplay (nullptr));
}

// Returns false when the server cannot give the window's attributes, for instance when it is gone.
// The position comes from translating the window's origin to the root, so it is on the display
// however deeply the window is nested: a window at 10,20 in a parent at 100,50 on the root gives
// 110,70.
bool describe (Display* display, Window window, int depth, WindowGeometry& geometry)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes (display, window, &attributes) == 0)
        return false;

    geometry.id = window;
    geometry.width = attributes.width;
    geometry.height = attributes.height;
    geometry.depth = depth;
    geometry.viewable = attributes.map_state == IsViewable;
    Window child = 0;
    XTranslateCoordinates (display, window, attributes.root, 0, 0, &geometry.x, &geometry.y, &child);
    return true;
}

template <typename Visit>
void forEachChild (Display* display, Window window, Visit&& visit)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // XQueryTree lists the children bottom to top; when it fails, nothing is visited and there is
    // no list to free.
    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return;
    for (unsigned int i = 0; i < count; ++i)
        visit (children[i]);
    // The list is freed only after every visit, so a visit may itself query the tree, as collect
    // does.
    if (children != nullptr)
        XFree (children);
}

// A window is added before its descendants; one that cannot be described is left out together with
// everything inside it.
void collect (Display* display, Window window, int depth, std::vector<WindowGeometry>& into)
{
    WindowGeometry geometry;
    if (! describe (display, window, depth, geometry))
        return;
    into.push_back (geometry);
    forEachChild (display, window, [&] (Window child) { collect (display, child, depth + 1, into); });
}

// The channel a mask selects, widened to eight bits; where the mask lies is found once per
// picture, since a picture holds a million pixels and more.
class Channel
{
public:
    // shift counts the zero bits below the mask and top is the largest value the channel holds: a
    // mask of 0xf800 gives shift 11 and top 31.
    explicit Channel (unsigned long channelMask) : mask (channelMask)
    {
        if (mask == 0)
            return;
        // This loop ends because the mask is not zero here; the early return above keeps a zero
        // mask from looping forever.
        while (((mask >> shift) & 1u) == 0)
            ++shift;
        top = mask >> shift;
    }

    std::uint32_t of (unsigned long pixel) const noexcept
    {
        // Scales to 0..255, rounding to nearest by adding half of top: 16 of 31 gives (4080 + 15)
        // / 31 = 132. A zero mask always gives 0.
        return top == 0 ? 0 : (std::uint32_t) ((((pixel & mask) >> shift) * 255u + top / 2u) / top);
    }

private:
    unsigned long mask = 0, top = 0;
    int shift = 0;
};
} // namespace

std::vector<WindowGeometry> windowTree (unsigned long window)
{
    std::vector<WindowGeometry> tree;
    if (const auto display = connect())
    {
        XSync (display.get(), False);
        collect (display.get(), (Window) window, 0, tree);
    }
    return tree;
}

void roundTrip()
{
    // The server writes out what it owes every client before it waits for more, and it takes a
    // new connection only in such a wait.
    if (const auto display = connect())
        XSync (display.get(), False);
}

std::vector<WindowGeometry> topLevelWindows()
{
    std::vector<WindowGeometry> windows;
    if (const auto display = connect())
    {
        XSync (display.get(), False);
        // Only the root's direct children are described, not what lies inside them; depth 1 marks
        // them as the root's children.
        forEachChild (display.get(), DefaultRootWindow (display.get()), [&] (Window child) {
            WindowGeometry geometry;
            if (describe (display.get(), child, 1, geometry))
                windows.push_back (geometry);
        });
    }
    return windows;
}

WindowPixels readWindow (unsigned long window, std::optional<WindowArea> area)
{
    WindowPixels pixels;
    const auto display = connect();
    if (display == nullptr)
        return pixels;

    XWindowAttributes attributes;
    // Only a viewable window with a true-colour visual is read, because the channel masks below
    // decode a pixel value into colour only for such a visual.
    if (XGetWindowAttributes (display.get(), (Window) window, &attributes) == 0
        || attributes.map_state != IsViewable || attributes.visual == nullptr
        || attributes.visual->c_class != TrueColor)
        return pixels;

    // No area means the whole window, and an area reaching outside it is cut down: {-10, 0, 50,
    // 50} in a 30 by 40 window becomes {0, 0, 30, 40}.
    const auto read = clippedTo (area.value_or (WindowArea { 0, 0, attributes.width, attributes.height }),
                               attributes.width, attributes.height);
    if (read.width <= 0 || read.height <= 0)
        return pixels;

    // Everything drawn before this point, by any client, is on the server once it answers.
    XSync (display.get(), False);
    auto* image = XGetImage (display.get(), (Window) window, read.x, read.y, (unsigned int) read.width,
                             (unsigned int) read.height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;

    pixels.width = read.width;
    pixels.height = read.height;
    pixels.argb.resize ((std::size_t) pixels.width * (std::size_t) pixels.height);
    // The masks are located once for the whole picture, not once for each pixel.
    const Channel red (attributes.visual->red_mask), green (attributes.visual->green_mask), blue (attributes.visual->blue_mask);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
        {
            const auto pixel = XGetPixel (image, x, y);
            // Rows are stored one after another from the top, and alpha is set to opaque since the
            // visual gives none.
            pixels.argb[(std::size_t) y * (std::size_t) pixels.width + (std::size_t) x]
                = 0xff000000u | (red.of (pixel) << 16) | (green.of (pixel) << 8) | blue.of (pixel);
        }
    XDestroyImage (image);
    return pixels;
}
} // namespace xdisplay
