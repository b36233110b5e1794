/*
 * Decides which dragged paths the editors accept as audio files, and picks the first such path of
 * a drop in the order given.
 */
#include "editors/framework/base/AudioFileDrops.h"

#include "toolkit/sources/DroppedFile.h"

namespace ambient
{
bool isAcceptableAudioFile (const juce::String& path)
{
    const auto file = tw::droppedFile (path);
    return file.has_value() && file->existsAsFile() && file->hasFileExtension (audioFileExtensions);
}

std::optional<juce::File> firstAcceptableAudioFile (const juce::StringArray& paths)
{
    for (const auto& path : paths)
        if (isAcceptableAudioFile (path))
            return juce::File (path);
    return std::nullopt;
}
} // namespace ambient
