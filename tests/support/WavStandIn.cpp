#include "tests/support/WavStandIn.h"

namespace testsupport
{
WavStandInReader::WavStandInReader (std::unique_ptr<juce::AudioFormatReader> wavReader)
    : juce::AudioFormatReader (nullptr, wavReader->getFormatName()), wav (std::move (wavReader))
{
    sampleRate = wav->sampleRate;
    bitsPerSample = wav->bitsPerSample;
    lengthInSamples = wav->lengthInSamples;
    numChannels = wav->numChannels;
    usesFloatingPointData = wav->usesFloatingPointData;
}

bool WavStandInReader::readFromWav (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                    juce::int64 startSampleInFile, int numSamples)
{
    return wav->readSamples (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile, numSamples);
}

WavStandInFormat::WavStandInFormat (const juce::String& name, const char* extension)
    : juce::AudioFormat (name, extension)
{
}

juce::AudioFormatReader* WavStandInFormat::createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails)
{
    // A refused stream is freed here only when the caller asked for that, as JUCE's
    // createReaderFor does.
    if (! takes (*stream))
    {
        if (deleteStreamIfOpeningFails)
            delete stream;
        return nullptr;
    }
    // If the WAV format fails, it deals with the stream itself under the same flag, so nothing is
    // deleted twice.
    std::unique_ptr<juce::AudioFormatReader> wav (juce::WavAudioFormat().createReaderFor (stream, deleteStreamIfOpeningFails));
    return wav != nullptr ? standIn (std::move (wav)) : nullptr;
}
} // namespace testsupport
