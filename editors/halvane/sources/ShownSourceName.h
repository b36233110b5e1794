#pragma once

#include "engine/sources/LayerSlot.h"

namespace halvane
{
/** A layer's source name as the editor shows it, in the source bar and in the layer's box: "! "
    before it after a failed load, and on one line whatever characters a file's name holds. */
juce::String shownSourceName (const SourceStatus& status);
} // namespace halvane
