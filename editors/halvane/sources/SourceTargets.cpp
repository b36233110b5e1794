/*
 * Maps a source-bar item's id, or an x position across the editor's width, to layer 0, 1 or 2.
 */
#include "editors/halvane/sources/SourceTargets.h"

namespace halvane::sourceTargets
{
int layerOfItem (const juce::String& itemID) noexcept
{
    if (itemID.startsWith ("t1-"))
        return 0;
    return itemID.startsWith ("t2-") ? 1 : 2;
}

int layerAt (int x, int width) noexcept
{
    const auto d = width < 2 ? 1 : width;
    return juce::jlimit (0, 2, (int) ((int64_t) x * 3 / d));
}
} // namespace halvane::sourceTargets
