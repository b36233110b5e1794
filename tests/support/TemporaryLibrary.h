#pragma once

#include "tests/support/ScopedEnvironment.h"

#include <juce_audio_formats/juce_audio_formats.h>

// A sample library in a temporary folder that the instrument finds through TW_HALVANE_LIBRARY,
// for as long as the scope lives. HOME points at a temporary folder too, so that nothing the
// instrument does under test reaches the real user folders.
namespace testsupport
{
/** Writes a short stereo sine as a 16-bit WAV file (any file name, the format is always WAV). */
bool writeTestWav (const juce::File& file, double frequency = 220.0, int frames = 4410);

class TemporaryLibrary
{
public:
    /** Tonal and Texture folders are made empty; nothing is scanned until a processor is built. */
    TemporaryLibrary();

    juce::File root() const { return home.folder().getChildFile ("library"); }
    juce::File tonal() const { return root().getChildFile ("Tonal"); }
    juce::File texture() const { return root().getChildFile ("Texture"); }

    /** Writes test WAVs at these paths below the folder and returns the files in the same order. */
    std::vector<juce::File> add (const juce::File& folder, std::initializer_list<const char*> relativePaths) const;

private:
    ScopedTemporaryHome home;
    ScopedEnvironmentVariable variable;

    JUCE_DECLARE_NON_COPYABLE (TemporaryLibrary)
};
} // namespace testsupport
