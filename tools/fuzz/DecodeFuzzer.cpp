// libFuzzer target: decoding and analysing audio from untrusted bytes must end
// in a playable source or one of the failure texts, never a crash, a hang or an
// unbounded allocation. Built and run by tools/fuzz/run.

#include "engine/sources/AudioFileDecoder.h"
#include "engine/sources/SourceAnalysis.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>

namespace
{
bool isFailureText (const juce::String& error)
{
    return error == "Unsupported or unreadable file" || error == "File is empty" || error == "File too short";
}

void check (bool condition, const char* what)
{
    if (! condition)
    {
        fprintf (stderr, "decode fuzzer: %s\n", what);
        std::abort();
    }
}

void checkSource (const halvane::LoadedSource& source)
{
    for (int c = 0; c < source.buffer.getNumChannels(); ++c)
        for (int k = 0; k < source.frames; ++k)
            check (std::isfinite (source.buffer.getSample (c, k)), "non-finite sample in the loop");
    for (auto v : source.mipTable)
        check (std::isfinite (v), "non-finite mip table");
    for (auto v : source.preview)
        check (std::isfinite (v), "non-finite preview");
    check (source.overview.size() == 512, "overview size");
}

/** One small file per format written by JUCE, so the search starts from valid headers. */
void writeSeeds (const juce::File& dir)
{
    juce::AudioBuffer<float> tone (2, 600);
    for (int k = 0; k < tone.getNumSamples(); ++k)
    {
        tone.setSample (0, k, 0.5f * std::sin ((float) k * 0.0627f));
        tone.setSample (1, k, 0.25f * std::sin ((float) k * 0.0313f));
    }

    struct Seed { const char* name; juce::AudioFormat* format; int channels, bits; };
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    const Seed seeds[] = { { "pcm16.wav", &wav, 1, 16 },  { "float32.wav", &wav, 2, 32 }, { "pcm24.aiff", &aiff, 2, 24 },
                           { "mono.flac", &flac, 1, 16 }, { "stereo.ogg", &ogg, 2, 32 } };
    for (const auto& s : seeds)
    {
        if (dir.getChildFile (s.name).exists())
            continue;

        std::unique_ptr<juce::AudioFormatWriter> writer (
            s.format->createWriterFor (new juce::FileOutputStream (dir.getChildFile (s.name)), 44100.0,
                                       (unsigned) s.channels, s.bits, {}, 0));
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    if (const auto* seeds = std::getenv ("FUZZ_WRITE_SEEDS"))
        writeSeeds (juce::File (seeds));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* bytes, size_t size)
{
    juce::String error;
    const auto data = halvane::decodeAudioData (bytes, size, error);
    if (data == nullptr)
    {
        check (isFailureText (error), "failure without its text");
        return 0;
    }

    check (data->buffer.getNumChannels() == 2, "decoded data is not two channels");
    check (data->buffer.getNumSamples() <= (int) (60 * 384000), "more than a minute at the highest rate");
    check (data->overview.size() == 2048, "overview size");

    for (const bool isTexture : { false, true })
    {
        juce::String analysisError;
        if (const auto source = halvane::analyseSource (data, "Fuzz C4", {}, isTexture, analysisError, -1))
            checkSource (*source);
        else
            check (analysisError == "File too short", "analysis failed without its text");
    }
    return 0;
}
