#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ambient
{
/** The audio file extensions that the editors take in a drop or a file dialog. */
inline const char* const audioFileExtensions = "wav;aif;aiff;flac;ogg;mp3";

/** Whether a dragged path names an existing audio file the editors can load: a path that names
    a file at all by the toolkit's rule for dropped paths (tw::droppedFile), a regular file, one
    of the audio extensions in any case. Every drop target of the editors decides by it. */
bool isAcceptableAudioFile (const juce::String& path);

/** The first acceptable file of a drop, in the order given; none when no file is acceptable. */
std::optional<juce::File> firstAcceptableAudioFile (const juce::StringArray& paths);
} // namespace ambient
