// Kept apart from every JUCE translation unit: Xlib's macros (None, Bool, Status...) clash with
// JUCE's names.
#include "tools/xdisplay/DrawnAreas.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

namespace xdisplay
{
struct DrawnAreas::Watch
{
    Display* display = nullptr;
    Damage damage = 0;
    int eventBase = 0;
};

DrawnAreas::DrawnAreas (unsigned long window)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    int eventBase = 0, errorBase = 0;
    if (! XDamageQueryExtension (display, &eventBase, &errorBase))
    {
        XCloseDisplay (display);
        return;
    }

    // Raw rectangles: one report for every drawing, never merged with what was reported before.
    watch = std::make_unique<Watch>();
    watch->display = display;
    watch->eventBase = eventBase;
    watch->damage = XDamageCreate (display, window, XDamageReportRawRectangles);
    // The server reports the whole window as drawn when the watch begins.
    take();
}

DrawnAreas::~DrawnAreas()
{
    if (watch == nullptr)
        return;
    XDamageDestroy (watch->display, watch->damage);
    XCloseDisplay (watch->display);
}

bool DrawnAreas::watching() const noexcept
{
    return watch != nullptr;
}

std::vector<DrawnAreas::Area> DrawnAreas::take()
{
    std::vector<Area> areas;
    if (watch == nullptr)
        return areas;

    XSync (watch->display, False);
    while (XPending (watch->display) > 0)
    {
        XEvent event;
        XNextEvent (watch->display, &event);
        if (event.type != watch->eventBase + XDamageNotify)
            continue;
        const auto& drawn = reinterpret_cast<const XDamageNotifyEvent&> (event).area;
        areas.push_back ({ drawn.x, drawn.y, drawn.width, drawn.height });
    }
    return areas;
}
} // namespace xdisplay
