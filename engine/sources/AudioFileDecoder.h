#pragma once

#include "framework/SampleData.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

namespace halvane
{

/** The module's audio formats (JUCE's basic ones), registered on first use.
    Touch it before the loader pool is first used, so that it outlives the pool
    and no job can find it destroyed at module unload. */
juce::AudioFormatManager& formatManager();

/** The reasons a file fails to load, as the editor shows them on its layer. */
namespace loadFailure
{
inline const char* const notFound = "File not found";
inline const char* const unreadable = "Unsupported or unreadable file";
inline const char* const empty = "File is empty";
/** Never shown: whoever asked a decode to stop no longer wants its result. */
inline const char* const stopped = "Loading stopped";
} // namespace loadFailure

/** Decodes at most the first 60 s of an audio file into two-channel data with
    its overview built: the frames the file really holds, which may be fewer
    than its header claims (a file cut short ends where its audio ends, never
    in silence put in its place). On failure returns null and sets error to
    "File not found" (empty, relative, missing, a folder or not a plain file),
    "Unsupported or unreadable file" (no reader, a corrupt header, a sample
    size or frame width its reader cannot decode, a header its reader stalls
    on, no frame the decoder could read, or not enough memory) or "File is
    empty" (3 frames or fewer: a stream that ends after its header). The
    formats its extension names are tried first; when none of them takes the
    file, the others that know their files by a signature their readers check
    (WAV, AIFF, FLAC and Ogg Vorbis, not MP3) are tried on its content. Reads
    a chunk at a time, well under a millisecond of decoding, and asks
    shouldStop, when given, before each; once it answers true, returns null
    with "Loading stopped". Never throws. Loader thread only. */
std::shared_ptr<ambient::SampleData> decodeAudioFile (const juce::String& path, juce::String& error,
                                                      const std::function<bool()>& shouldStop = {});

/** The same decoding from memory, each format tried in turn: for embedded data
    and for fuzzing the decoders. The result has an empty path and name. */
std::shared_ptr<ambient::SampleData> decodeAudioData (const void* data, size_t size, juce::String& error);

} // namespace halvane
