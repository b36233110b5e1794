// Windows tells no program where another draws: nothing is watched.
#include "tools/xdisplay/DrawnAreas.h"

namespace xdisplay
{
struct DrawnAreas::Watch
{
};

DrawnAreas::DrawnAreas (unsigned long) {}
DrawnAreas::~DrawnAreas() = default;
bool DrawnAreas::watching() const noexcept { return false; }
std::vector<DrawnAreas::Area> DrawnAreas::take() { return {}; }
} // namespace xdisplay
