#pragma once

#include <juce_core/juce_core.h>

/** Which layer a source choice goes to, by where it started: a source-bar item, or a point on
    the editor's width. */
namespace halvane::sourceTargets
{
/** The layer of a source-bar item: 0 for an id that begins "t1-", 1 for "t2-", else 2 (the
    texture layer also takes the scan button and drops beside every item). */
int layerOfItem (const juce::String& itemID) noexcept;

/** The layer under x on an editor of a width: its left, middle and right thirds. */
int layerAt (int x, int width) noexcept;
} // namespace halvane::sourceTargets
