#pragma once

#include <memory>
#include <vector>

// Where a program draws into a window, as the X server is told to draw it: for telling what an
// editor repaints while it runs, which its pictures cannot show when it paints the same pixels
// again. On Windows, and on a server without the damage extension, nothing is watched.
namespace xdisplay
{
class DrawnAreas
{
public:
    struct Area
    {
        int x = 0, y = 0, width = 0, height = 0; // in the window's own coordinates
    };

    /** Starts watching the window, over a connection of its own to the display named by DISPLAY. */
    explicit DrawnAreas (unsigned long window);
    ~DrawnAreas();

    /** Whether anything is watched; when not, take() always gives nothing. */
    bool watching() const noexcept;

    /** The areas drawn since the watch began or since the last call, as the server has reported
        them by the time of the call. */
    std::vector<Area> take();

private:
    struct Watch;
    std::unique_ptr<Watch> watch;
};
} // namespace xdisplay
