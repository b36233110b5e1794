#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace tw
{

/** The file that a path from a file drop names, or none. Only an absolute path names one: a
    relative path says nothing about where it is, and one that begins with "~" is no path a file
    manager drags, though JUCE on Linux would take it for absolute and look in a home folder for
    it. Every drop target of the toolkit and the editors decides by this. */
std::optional<juce::File> droppedFile (const juce::String& path);

} // namespace tw
