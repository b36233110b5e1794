#pragma once

#include <juce_core/juce_core.h>

#include <optional>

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

/** The regular file a path from outside input names, or nothing when the path
    is empty, relative, missing, a folder or not a plain file. */
std::optional<juce::File> regularFileAt (const juce::String& path);

} // namespace ambient
