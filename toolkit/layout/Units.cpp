#include "toolkit/layout/Units.h"

#include "toolkit/knob/KnobMetrics.h"

namespace tw::layout
{

// Sizes and width classes 0 and 2 are the large and small knob roles; every
// other value counts as medium.
static int roleOf (int sizeOrClass)
{
    return sizeOrClass == 0 || sizeOrClass == 2 ? sizeOrClass : 1;
}

static bool isKnobSize (int size)
{
    return size >= 0 && size <= 2;
}

float widthUnit (int widthClass)
{
    return knobMetrics (roleOf (widthClass)).cellWidth;
}

float groupHeight (int size)
{
    return isKnobSize (size) ? knobMetrics (size).cellHeight : 40.0f;
}

float paneGroupHeight (int size)
{
    return size == 2 ? 60.0f : groupHeight (size);
}

KnobArea knobArea (int size)
{
    const auto metrics = knobMetrics (roleOf (size));
    return { metrics.dialTop, metrics.diameter, metrics.captionY };
}

} // namespace tw::layout
