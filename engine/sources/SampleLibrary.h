#pragma once

#include "engine/sources/SourceRef.h"

#include <vector>

// The rules behind the layers' source lists, free of the processor so that each can be checked
// over any library: where the library lies, which sources a layer offers, where stepping lands
// and what a random pick gives.
namespace halvane
{
/** The library folder for a value of TW_HALVANE_LIBRARY: that value when it is an absolute path,
    else (empty, relative or from another system) the maker's user folder's "Library/Halvane".
    Nothing when there is no user folder either. */
juce::File libraryFolderFor (const juce::String& environmentValue, const juce::File& userFolder);

/** What a layer offers, in order: the library's files, the built-ins of its kind, and on the
    tonal layers the frozen recipes. Never none. */
std::vector<SourceRef> selectableSources (bool isTexture, const std::vector<juce::File>& libraryFiles);

/** The list position a step of delta leads to from position (-1 when the current source is not in
    the list), wrapping round in either direction; -1 for an empty list. From outside the list a
    step forward goes to the first entry, any other to the last. */
int steppedPosition (int position, int count, int delta) noexcept;

/** A random source for a layer now playing current: with no library files a built-in of its kind
    other than a current built-in, else a file, taken different from the current file when a few
    draws allow (the first file when they all hit it). */
SourceRef pickRandomSource (const SourceRef& current, bool isTexture, const std::vector<juce::File>& libraryFiles,
                            juce::Random& random);
} // namespace halvane
