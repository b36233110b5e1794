#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <utility>

namespace ambient
{

/** The audio extensions the library scan, file chooser and drop targets offer. */
constexpr const char* sampleExtensions = ".wav;.aif;.aiff;.flac;.ogg;.mp3";

/** True when the file name ends in one of sampleExtensions, in any letter case
    (JUCE's wildcards are case-sensitive on Linux, so they are not used). */
bool hasSampleExtension (const juce::File& file);

/** True for a plain file only: FIFOs, devices and sockets are not, because
    opening one could block the single loader thread indefinitely. */
bool isRegularFile (const juce::File& file);

/** The file a path from outside input names, or nothing when the path is
    empty, relative (there is no base it could be relative to), missing or a
    folder. */
std::optional<juce::File> existingFileAt (const juce::String& path);

/** What the file system knows a file by, whatever path leads to it. */
using FileIdentity = std::pair<uint64_t, uint64_t>;

/** The identity of an existing file or folder (symlinks followed), if any. */
std::optional<FileIdentity> identityOf (const juce::File& file);

} // namespace ambient
