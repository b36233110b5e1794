/*
 * Turns a dropped path into a file only when it is non-empty, absolute and does not start with
 * "~".
 */
#include "toolkit/sources/DroppedFile.h"

namespace tw
{

std::optional<juce::File> droppedFile (const juce::String& path)
{
    if (path.isEmpty() || path.startsWithChar ('~') || ! juce::File::isAbsolutePath (path))
        return std::nullopt;
    return juce::File (path);
}

} // namespace tw
