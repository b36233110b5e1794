/*
 * Writes short stereo sine WAVs and builds a library folder inside a temporary home, which
 * TW_HALVANE_LIBRARY points at while the object lives.
 */
#include "tests/support/TemporaryLibrary.h"

namespace testsupport
{
bool writeTestWav (const juce::File& file, double frequency, int frames)
{
    constexpr double rate = 44100.0;
    juce::AudioBuffer<float> audio (2, frames);
    for (int i = 0; i < frames; ++i)
    {
        const auto value = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate);
        audio.setSample (0, i, value);
        audio.setSample (1, i, value);
    }

    // deleteFile also succeeds when there was no file, so this fails only when the folder cannot
    // be made or an old file cannot be removed.
    if (! file.getParentDirectory().createDirectory() || ! file.deleteFile())
        return false;
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 2, 16, {}, 0));
    if (writer == nullptr)
        return false;
    // Released only once the writer exists, so a failed creation leaves the stream to the
    // unique_ptr, which deletes it.
    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (audio, 0, frames);
}

TemporaryLibrary::TemporaryLibrary()
    : variable ("TW_HALVANE_LIBRARY", home.folder().getChildFile ("library").getFullPathName())
{
    tonal().createDirectory();
    texture().createDirectory();
}

std::vector<juce::File> TemporaryLibrary::add (const juce::File& folder, std::initializer_list<const char*> relativePaths) const
{
    std::vector<juce::File> files;
    for (const auto* path : relativePaths)
    {
        files.push_back (folder.getChildFile (path));
        // The nth file gets 110 × n Hz: 110, 220, 330 and so on, so files from one call differ in
        // pitch.
        writeTestWav (files.back(), 110.0 * (double) files.size());
    }
    return files;
}
} // namespace testsupport
