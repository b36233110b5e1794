/*
 * Scratch folders, stereo or multichannel sine WAVs and a wait for the loader pool, so that source
 * and loader tests can make real files and then let every job settle before checking what it
 * produced.
 */
#include "tests/support/SourceFixtures.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/WaitUntil.h"

#include "framework/LoaderPool.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace testsupport
{
ScratchFolder::ScratchFolder()
    : dir (uniqueTemporaryFolder ("source-test"))
{
    dir.createDirectory();
}

ScratchFolder::~ScratchFolder()
{
    dir.deleteRecursively();
}

void writeSineWav (const juce::File& file, int channels, int frames, double sampleRate, double frequency)
{
    juce::AudioBuffer<float> buffer (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate));

    // The old file is removed first because a file output stream writes after whatever bytes are
    // already there.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), sampleRate, (unsigned) channels, 16, {}, 0));
    jassert (writer != nullptr);
    writer->writeFromAudioSampleBuffer (buffer, 0, frames);
}

bool drainLoaderAndMessages()
{
    // The pool is emptied first so that messages its jobs posted are queued before the second step
    // delivers them; if the wait reports false, the && skips delivery and false is returned.
    return waitUntil ([] { return ambient::loaderPool().getNumJobs() == 0; }) && deliverPostedMessages();
}
} // namespace testsupport
