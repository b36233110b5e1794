#include "editors/framework/base/AudioFileDrops.h"

namespace ambient
{
bool isAcceptableAudioFile (const juce::String& path)
{
    // On Linux JUCE takes a leading '~' as absolute and expands it: a dragged path never has one.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || path.startsWithChar ('~'))
        return false;

    const juce::File file (path);
    return file.existsAsFile() && file.hasFileExtension (audioFileExtensions);
}

std::optional<juce::File> firstAcceptableAudioFile (const juce::StringArray& paths)
{
    for (const auto& path : paths)
        if (isAcceptableAudioFile (path))
            return juce::File (path);
    return std::nullopt;
}
} // namespace ambient
