#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace ambient
{

/** One sample-library folder and the audio files found below it. */
struct SampleFolder
{
    juce::File root;
    /** Audio files below root from the last scan, in natural order of path. */
    std::vector<juce::File> files;

    /** Rebuilds files: every regular audio file below root, recursively, never
        following a symlink back into a folder already visited. A missing root
        or a root that is a file gives an empty list. */
    void scan();

    /** "Uncategorised" for a file directly in root, otherwise its folder's path
        relative to root (nested folders joined by the platform separator). */
    juce::String categoryOf (const juce::File& file) const;
};

} // namespace ambient
