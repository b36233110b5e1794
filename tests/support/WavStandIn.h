#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// The parts of a format that the tests add to the module's own, to stand in for JUCE's WAV reader
// where a test must see or steer what the decoder does with a reader.
namespace testsupport
{
/** A reader over JUCE's WAV reader for a file, which it takes over, with its header's fields and
    its format's name, so that the decoder takes it for what it decodes. What a read does is the
    stand-in's own; readFromWav() is the WAV reader's read. */
class WavStandInReader : public juce::AudioFormatReader
{
public:
    explicit WavStandInReader (std::unique_ptr<juce::AudioFormatReader> wavReader);

protected:
    bool readFromWav (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples);

private:
    const std::unique_ptr<juce::AudioFormatReader> wav;
};

/** A format for the WAV files of one extension that a test makes: it opens the streams that
    take() accepts with JUCE's WAV reader, hands that to standIn() for the reader the decoder gets,
    and refuses any other stream. It writes nothing. Register it with the module's format manager
    while no loader job runs; the manager owns it then. */
class WavStandInFormat : public juce::AudioFormat
{
public:
    WavStandInFormat (const juce::String& name, const char* extension);

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return {}; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    juce::AudioFormatReader* createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails) final;

    using juce::AudioFormat::createWriterFor;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) final
    {
        return nullptr;
    }

protected:
    /** Whether the stream is one of the test's files. */
    virtual bool takes (juce::InputStream& stream) = 0;
    /** The reader the decoder gets for one of them, made of its WAV reader. */
    virtual juce::AudioFormatReader* standIn (std::unique_ptr<juce::AudioFormatReader> wavReader) = 0;
};
} // namespace testsupport
