#pragma once

#include <juce_core/juce_core.h>

// Audio files, and a wait for the loader's jobs, for the tests of the layer sources and loader jobs.
namespace testsupport
{
/** A fresh folder under the temp directory, removed with everything in it. */
struct ScratchFolder
{
    ScratchFolder();
    ~ScratchFolder();
    juce::File operator/ (const char* name) const { return dir.getChildFile (name); }

    juce::File dir;
};

/** Writes a 16-bit WAV of a sine at frequency Hz, amplitude 0.5, on every channel. */
void writeSineWav (const juce::File& file, int channels, int frames, double sampleRate = 48000.0,
                   double frequency = 220.0);

/** Runs the message loop until every job of the loader pool has ended and the messages they
    posted were delivered. */
bool drainLoaderAndMessages();
} // namespace testsupport
