#pragma once

#include <juce_core/juce_core.h>

namespace ambient
{

/** The maker's folder under the user's Documents folder, which holds the user
    presets and the default sample library. Nothing is created. */
juce::File userFolder();

/** "Documents" followed directly by tail: how the editor shows a location
    relative to the Documents folder. */
juce::String documentsLabel (const char* tail);

} // namespace ambient
