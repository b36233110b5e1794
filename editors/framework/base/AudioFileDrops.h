#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ambient
{
/** The audio file extensions that the editors take in a drop or a file dialog. */
inline const char* const audioFileExtensions = "wav;aif;aiff;flac;ogg;mp3";

/** Whether a dragged path names an existing audio file the editors can load: an absolute path
    (a relative one says nothing about where it is), a regular file, one of the audio
    extensions in any case. */
bool isAcceptableAudioFile (const juce::String& path);

/** The first acceptable file of a drop, in the order given; none when no file is acceptable. */
std::optional<juce::File> firstAcceptableAudioFile (const juce::StringArray& paths);
} // namespace ambient
