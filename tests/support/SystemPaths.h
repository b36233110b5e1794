#pragma once

#include <juce_core/juce_core.h>

// Tables of paths are written as on Linux; these make them paths of the system the tests run on,
// so that one table serves Windows too.
namespace testsupport
{
/** The absolute file of this system for a path written from the root with slashes: the path
    itself on Linux, on drive C: with backslashes on Windows. For files that need not exist. */
juce::File systemFile (const juce::String& unixPath);

/** The text with each blank-separated word that starts with a slash replaced by the full path of
    its systemFile. */
juce::String withSystemPaths (const juce::String& text);

/** A relative path written with slashes, with this system's separator instead. */
juce::String withSystemSeparators (const juce::String& relativePath);

/** The file's path relative to the folder, written with slashes whatever the system. */
juce::String relativePathWithSlashes (const juce::File& file, const juce::File& folder);
} // namespace testsupport
