#include "engine/sources/AudioFileDecoder.h"
#include "engine/sources/SourceAnalysis.h"
#include "tests/support/Fifo.h"
#include "tests/support/SampleSizeClaim.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UnwrittenAudioFile.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>


#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

/** A scratch folder, removed with everything in it. */
struct ScratchFolder
{
    juce::File dir = testsupport::uniqueTemporaryFolder ("sample-decode-test");
    ScratchFolder() { dir.createDirectory(); }
    ~ScratchFolder() { dir.deleteRecursively(); }
    juce::File operator/ (const char* name) const { return dir.getChildFile (name); }
};

float tone (int channel, int frame, double rate)
{
    return 0.5f * std::sin (2.0f * pi * (float) (440.0 * frame / rate)) * (channel == 0 ? 1.0f : 0.5f);
}

/** Writes frames of the test tone through one of JUCE's writers. */
void writeTone (juce::AudioFormat& format, const juce::File& file, double rate, int channels, int frames, int bits)
{
    juce::AudioBuffer<float> buffer (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int k = 0; k < frames; ++k)
            buffer.setSample (c, k, tone (c, k, rate));

    file.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (new juce::FileOutputStream (file), rate, (unsigned) channels, bits, {}, 0));
    ASSERT_NE (writer, nullptr) << file.getFileName();
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, frames));
}

void append (juce::MemoryBlock& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
    {
        const auto byte = (char) ((value >> (8 * i)) & 0xff);
        out.append (&byte, 1);
    }
}

/** A WAV file as raw bytes, so that headers can lie and floats can be anything. */
juce::MemoryBlock wavBytes (const std::vector<float>& samples, int channels, uint32_t rate, bool isFloat,
                            uint32_t claimedDataBytes = 0)
{
    const auto bytesPerSample = isFloat ? 4u : 2u;
    const auto dataBytes = (uint32_t) samples.size() * bytesPerSample;
    juce::MemoryBlock out;
    out.append ("RIFF", 4);
    append (out, 36 + dataBytes, 4);
    out.append ("WAVEfmt ", 8);
    append (out, 16, 4);
    append (out, isFloat ? 3 : 1, 2);
    append (out, (uint32_t) channels, 2);
    append (out, rate, 4);
    append (out, rate * (uint32_t) channels * bytesPerSample, 4);
    append (out, (uint32_t) channels * bytesPerSample, 2);
    append (out, bytesPerSample * 8, 2);
    out.append ("data", 4);
    append (out, claimedDataBytes != 0 ? claimedDataBytes : dataBytes, 4);
    for (auto s : samples)
    {
        if (isFloat)
        {
            uint32_t bits;
            std::memcpy (&bits, &s, 4);
            append (out, bits, 4);
        }
        else
        {
            append (out, (uint32_t) (int16_t) juce::roundToInt (s * 32767.0f), 2);
        }
    }
    return out;
}

std::vector<float> toneSamples (int frames, int channels = 1)
{
    std::vector<float> s;
    for (int k = 0; k < frames; ++k)
        for (int c = 0; c < channels; ++c)
            s.push_back (tone (c, k, 44100.0));
    return s;
}

/** The bytes of a file written by one of JUCE's writers. */
juce::MemoryBlock encoded (juce::AudioFormat& format, double rate, int channels, int frames, int bits)
{
    const auto file = juce::File::createTempFile (format.getFileExtensions()[0]);
    writeTone (format, file, rate, channels, frames, bits);
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    file.deleteFile();
    return bytes;
}

/** A stereo WAV or AIFF of the tone from JUCE's writer in words of containerBits, its header
    then claiming samples of claimedBits. */
juce::MemoryBlock withSampleSize (juce::AudioFormat& format, int containerBits, uint16_t claimedBits)
{
    auto bytes = encoded (format, 44100.0, 2, 6000, containerBits);
    testsupport::claimSampleSize (bytes, claimedBits);
    return bytes;
}

/** The length of a FLAC stream's "fLaC" mark and metadata blocks: where its first frame starts. */
size_t flacHeaderSize (const juce::MemoryBlock& flac)
{
    const auto* bytes = static_cast<const uint8_t*> (flac.getData());
    size_t pos = 4;
    for (bool last = false; ! last && pos + 4 <= flac.getSize();)
    {
        last = (bytes[pos] & 0x80) != 0;
        pos += 4 + (((size_t) bytes[pos + 1] << 16) | ((size_t) bytes[pos + 2] << 8) | bytes[pos + 3]);
    }
    return pos;
}

juce::MemoryBlock firstBytes (const juce::MemoryBlock& bytes, size_t size)
{
    return juce::MemoryBlock (bytes.getData(), std::min (size, bytes.getSize()));
}

/** The frames from JUCE's own reader for the format, as they were decoded before. */
juce::AudioBuffer<float> juceDecode (juce::AudioFormat& format, const juce::MemoryBlock& bytes)
{
    std::unique_ptr<juce::AudioFormatReader> reader (
        format.createReaderFor (new juce::MemoryInputStream (bytes, false), true));
    juce::AudioBuffer<float> out (2, reader != nullptr ? (int) reader->lengthInSamples : 0);
    out.clear(); // a read that fails leaves the copy of a mono channel undone
    if (reader != nullptr)
        reader->read (&out, 0, out.getNumSamples(), 0, true, true);
    return out;
}

/** The frames up to the last one that is not silent. */
int soundingFrames (const juce::AudioBuffer<float>& buffer)
{
    for (int k = buffer.getNumSamples(); --k >= 0;)
        if (buffer.getSample (0, k) != 0.0f || buffer.getSample (1, k) != 0.0f)
            return k + 1;
    return 0;
}

bool samePrefix (const juce::AudioBuffer<float>& decoded, const juce::AudioBuffer<float>& whole)
{
    const auto n = (size_t) decoded.getNumSamples();
    if (n > (size_t) whole.getNumSamples())
        return false;
    for (int c = 0; c < 2; ++c)
        if (std::memcmp (decoded.getReadPointer (c), whole.getReadPointer (c), n * sizeof (float)) != 0)
            return false;
    return true;
}

/** Frequency of channel 0 from its sign changes over the middle half. */
double frequencyOf (const ambient::SampleData& data)
{
    const auto* x = data.buffer.getReadPointer (0);
    const auto n = data.buffer.getNumSamples();
    int crossings = 0;
    for (int k = n / 4 + 1; k < 3 * n / 4; ++k)
        crossings += (x[k - 1] < 0.0f) != (x[k] < 0.0f);
    return crossings * data.sampleRate / (2.0 * (n / 2));
}

bool channelsEqual (const ambient::SampleData& data)
{
    const auto n = (size_t) data.buffer.getNumSamples();
    return std::memcmp (data.buffer.getReadPointer (0), data.buffer.getReadPointer (1), n * sizeof (float)) == 0;
}

/** Decodes and analyses a path as a loader job does; returns the failure text. */
juce::String loadError (const juce::String& path)
{
    juce::String error;
    auto data = halvane::decodeAudioFile (path, error);
    if (data != nullptr)
        halvane::analyseSource (data, data->name, path, false, error, -1);
    return error;
}

TEST (SampleDecode, EveryFormatDecodesWhateverTheCaseOfItsExtension)
{
    ScratchFolder scratch;
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;

    struct Case { const char* name; juce::AudioFormat* format; int channels, bits, frames; };
    const Case cases[] = {
        { "mono.wav", &wav, 1, 16, 11025 },    { "Stereo.WAV", &wav, 2, 24, 11025 },
        { "mono.aif", &aiff, 1, 16, 11025 },   { "stereo.AIFF", &aiff, 2, 16, 11025 },
        { "mono.flac", &flac, 1, 16, 11025 },  { "Stereo.Flac", &flac, 2, 24, 11025 },
        { "mono.ogg", &ogg, 1, 32, 11025 },    { "STEREO.OGG", &ogg, 2, 32, 11025 },
        { "Tone.MP3", nullptr, 1, 0, 22050 },
    };

    for (const auto& c : cases)
    {
        const auto file = scratch / c.name;
        if (c.format != nullptr)
            writeTone (*c.format, file, 44100.0, c.channels, c.frames, c.bits);
        else
            ASSERT_TRUE (juce::File (SELVINT_SOURCE_DIR "/tests/fixtures/tone.mp3").copyFileTo (file));

        juce::String error;
        const auto data = halvane::decodeAudioFile (file.getFullPathName(), error);
        ASSERT_NE (data, nullptr) << c.name << ": " << error;
        EXPECT_TRUE (error.isEmpty()) << c.name;
        EXPECT_EQ (data->sampleRate, 44100.0) << c.name;
        EXPECT_EQ (data->buffer.getNumChannels(), 2) << c.name;
        // MP3 adds the encoder's delay and padding; lossless formats keep every frame.
        if (c.format != nullptr)
            EXPECT_EQ (data->buffer.getNumSamples(), c.frames) << c.name;
        else
            EXPECT_NEAR (data->buffer.getNumSamples(), c.frames, 2400) << c.name;
        EXPECT_NEAR (frequencyOf (*data), 440.0, 8.0) << c.name;
        EXPECT_EQ (channelsEqual (*data), c.channels == 1) << c.name;
        EXPECT_EQ (data->overview.size(), 2048u) << c.name;
        EXPECT_EQ (data->path, file.getFullPathName()) << c.name;
        EXPECT_EQ (data->name, file.getFileNameWithoutExtension()) << c.name;
    }
}

TEST (SampleDecode, EachFailureGivesItsText)
{
    ScratchFolder scratch;
    const auto folder = scratch / "Folder.wav";
    folder.createDirectory();
    (scratch / "notes.wav").replaceWithText ("not audio at all, just text\n");
    const auto three = wavBytes (toneSamples (3), 1, 44100, false);
    (scratch / "three.wav").replaceWithData (three.getData(), three.getSize());
    const auto twenty = wavBytes (toneSamples (20), 1, 44100, false);
    (scratch / "twenty.wav").replaceWithData (twenty.getData(), twenty.getSize());
    const auto fine = wavBytes (toneSamples (500), 1, 44100, false);
    (scratch / "fine.wav").replaceWithData (fine.getData(), fine.getSize());
    struct Case { juce::String path; const char* error; };
    std::vector<Case> cases = {
        { "", "File not found" },
        { (scratch / "missing.wav").getFullPathName(), "File not found" },
        { folder.getFullPathName(), "File not found" },
        { "fine.wav", "File not found" }, // relative: there is nothing it is relative to
        { (scratch / "notes.wav").getFullPathName(), "Unsupported or unreadable file" },
        { (scratch / "three.wav").getFullPathName(), "File is empty" },
        { (scratch / "twenty.wav").getFullPathName(), "File too short" },
        { (scratch / "fine.wav").getFullPathName(), "" },
    };
    // A FIFO would block the loader forever if it were ever opened.
    if (testsupport::makeFifo (scratch / "pipe.wav"))
        cases.push_back ({ (scratch / "pipe.wav").getFullPathName(), "Unsupported or unreadable file" });
    ASSERT_EQ (cases.size(), testsupport::systemHasFifos() ? 9u : 8u);

    for (const auto& c : cases)
        EXPECT_EQ (loadError (c.path), c.error) << c.path;
}

/** Decodes the bytes from a file of the name and from memory alike, so that there is no way round
    a check: expects both refused as unreadable, or both to give the frames of JUCE's own reader
    for the format. Returns the decode from the file, or null. */
std::shared_ptr<ambient::SampleData> expectRefusedOrDecodedAsBefore (const ScratchFolder& scratch, const char* name,
                                                                     juce::AudioFormat& format,
                                                                     const juce::MemoryBlock& bytes, bool decodes,
                                                                     int frames)
{
    const auto file = scratch / name;
    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize())) << name;
    juce::String fileError, memoryError;
    const auto fromFile = halvane::decodeAudioFile (file.getFullPathName(), fileError);
    const auto fromMemory = halvane::decodeAudioData (bytes.getData(), bytes.getSize(), memoryError);
    if (! decodes)
    {
        EXPECT_EQ (fromFile, nullptr) << name;
        EXPECT_EQ (fromMemory, nullptr) << name;
        EXPECT_EQ (fileError, "Unsupported or unreadable file") << name;
        EXPECT_EQ (memoryError, "Unsupported or unreadable file") << name;
        return nullptr;
    }

    EXPECT_NE (fromFile, nullptr) << name << ": " << fileError;
    EXPECT_NE (fromMemory, nullptr) << name << ": " << memoryError;
    if (fromFile == nullptr || fromMemory == nullptr)
        return nullptr;
    const auto theirs = juceDecode (format, bytes);
    EXPECT_EQ (fromFile->buffer.getNumSamples(), frames) << name;
    EXPECT_TRUE (samePrefix (fromFile->buffer, theirs)) << name << ": decoded as before";
    EXPECT_TRUE (samePrefix (fromMemory->buffer, theirs)) << name << ": decoded as before";
    return fromFile;
}

// JUCE's WAV and AIFF readers copy only 8, 16, 24 and 32-bit samples; for a 12-bit or 20-bit
// file they write nothing and still report success, which once played whatever memory held.
TEST (SampleDecode, ASampleSizeItsReaderCannotDecodeIsUnreadable)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    struct Case { const char* name; juce::AudioFormat& format; int containerBits; uint16_t claimedBits; bool decodes; };
    const Case cases[] = {
        { "12-bit in 16.wav", wav, 16, 12, false },   { "20-bit in 24.wav", wav, 24, 20, false },
        { "12-bit in 16.aiff", aiff, 16, 12, false }, { "20-bit in 24.aiff", aiff, 24, 20, false },
        { "16-bit.wav", wav, 16, 16, true },          { "24-bit.wav", wav, 24, 24, true },
        { "16-bit.aiff", aiff, 16, 16, true },        { "24-bit.aiff", aiff, 24, 24, true },
        { "32-bit float.wav", wav, 32, 32, true },
    };

    ScratchFolder scratch;
    for (const auto& c : cases)
    {
        const auto bytes = withSampleSize (c.format, c.containerBits, c.claimedBits);
        if (const auto data = expectRefusedOrDecodedAsBefore (scratch, c.name, c.format, bytes, c.decodes, 6000))
        {
            EXPECT_NEAR (frequencyOf (*data), 440.0, 8.0) << c.name;
        }
    }
}

void appendBigEndian (juce::MemoryBlock& out, uint32_t value, int bytes)
{
    for (int i = bytes; --i >= 0;)
    {
        const auto byte = (char) ((value >> (8 * i)) & 0xff);
        out.append (&byte, 1);
    }
}

/** Sample words of any pattern, the same on every run. */
juce::MemoryBlock sampleWords (size_t bytes)
{
    juce::MemoryBlock words (bytes);
    juce::Random random (39);
    for (size_t i = 0; i < bytes; ++i)
        static_cast<uint8_t*> (words.getData())[i] = (uint8_t) random.nextInt (256);
    return words;
}

/** What a header says of its samples. A WAV's bytes a second come from its frame, of frameBytes
    when given, else of the samples' size; a float sub-format makes it WAVE_FORMAT_EXTENSIBLE. */
struct Layout
{
    int channels, bits;
    bool isFloat = false;
    uint32_t frameBytes = 0;
    bool extensible = false;
};

/** A WAV file of 8 frames of sample words in the layout, at 1000 Hz. */
juce::MemoryBlock wavOf (const Layout& layout)
{
    constexpr uint32_t rate = 1000, frames = 8;
    const auto frameBytes = layout.frameBytes != 0 ? layout.frameBytes
                                                   : (uint32_t) layout.channels * (uint32_t) layout.bits / 8;
    const auto formatBytes = layout.extensible ? 40u : 16u;
    juce::MemoryBlock out;
    out.append ("RIFF", 4);
    append (out, 4 + 8 + formatBytes + 8 + frames * frameBytes, 4);
    out.append ("WAVEfmt ", 8);
    append (out, formatBytes, 4);
    append (out, layout.extensible ? 0xfffe : layout.isFloat ? 3 : 1, 2);
    append (out, (uint32_t) layout.channels, 2);
    append (out, rate, 4);
    append (out, rate * frameBytes, 4);
    append (out, frameBytes, 2);
    append (out, (uint32_t) layout.bits, 2);
    if (layout.extensible)
    {
        append (out, 22, 2);
        append (out, (uint32_t) layout.bits, 2);
        append (out, 0, 4); // no channel mask
        // The sub-format's GUID: the format tag, then 0000-0010-8000-00aa00389b71.
        append (out, layout.isFloat ? 3 : 1, 4);
        out.append ("\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 12);
    }
    out.append ("data", 4);
    append (out, frames * frameBytes, 4);
    out.append (sampleWords (frames * frameBytes).getData(), frames * frameBytes);
    return out;
}

/** An AIFF file of 8 frames of sample words in the layout, at 44100 Hz; AIFC "fl32" for floats. */
juce::MemoryBlock aiffOf (const Layout& layout)
{
    constexpr uint32_t frames = 8;
    const auto dataBytes = frames * (uint32_t) layout.channels * (uint32_t) layout.bits / 8;
    const auto commBytes = layout.isFloat ? 18u + 4u + 2u : 18u;
    juce::MemoryBlock out;
    out.append ("FORM", 4);
    appendBigEndian (out, 4 + 8 + commBytes + 8 + 8 + dataBytes, 4);
    out.append (layout.isFloat ? "AIFCCOMM" : "AIFFCOMM", 8);
    appendBigEndian (out, commBytes, 4);
    appendBigEndian (out, (uint32_t) layout.channels, 2);
    appendBigEndian (out, frames, 4);
    appendBigEndian (out, (uint32_t) layout.bits, 2);
    out.append ("\x40\x0e\xac\x44\x00\x00\x00\x00\x00\x00", 10); // 44100 as an 80-bit float
    if (layout.isFloat)
        out.append ("fl32\x00\x00", 6); // and an empty name
    out.append ("SSND", 4);
    appendBigEndian (out, 8 + dataBytes, 4);
    appendBigEndian (out, 0, 4);
    appendBigEndian (out, 0, 4);
    out.append (sampleWords (dataBytes).getData(), dataBytes);
    return out;
}

/** A WAV file that ends inside the list of cue labels it starts: JUCE's reader walks the list
    until its end, reading the end of the stream for ever. */
juce::MemoryBlock wavEndingInItsCueLabels()
{
    auto out = wavOf ({ 1, 16 });
    out.append ("LIST", 4);
    append (out, 1000, 4);
    out.append ("adtl", 4);
    // The RIFF chunk claims the whole list, so that the reader's walk reaches it.
    auto* riffSize = static_cast<uint8_t*> (out.getData()) + 4;
    const auto claimed = (uint32_t) out.getSize() - 8 + 1000;
    for (int i = 0; i < 4; ++i)
        riffSize[i] = (uint8_t) (claimed >> (8 * i));
    return out;
}

// JUCE's WAV and AIFF readers read through a buffer of 5,760 bytes: a wider frame has their read
// take no frame a pass and never end, and one loader thread serves every instance, so nothing
// loaded after it. A frame that fits decodes as it always did, its first two channels whatever
// their number. A WAV whose sample size field is over 64 bits has its frame from its byte rate
// (here 5,800 bytes over 1,440 channels that claim 32-bit samples), and a WAV that ends inside its
// cue labels stalls the reader's walk of its header. A header that claims floats of a size other
// than 32 bits had its integer samples read as float bit patterns: loud noise.
TEST (SampleDecode, AFrameOrFloatItsReaderCannotDecodeIsUnreadable)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    struct Case { const char* name; juce::AudioFormat& format; juce::MemoryBlock bytes; bool decodes; };
    const Case cases[] = {
        { "1441 x 32-bit.wav", wav, wavOf ({ 1441, 32 }), false },
        { "1440 x 32-bit.wav", wav, wavOf ({ 1440, 32 }), true },
        { "1921 x 24-bit.wav", wav, wavOf ({ 1921, 24 }), false },
        { "1920 x 24-bit.wav", wav, wavOf ({ 1920, 24 }), true },
        { "2881 x 16-bit.wav", wav, wavOf ({ 2881, 16 }), false },
        { "2880 x 16-bit.wav", wav, wavOf ({ 2880, 16 }), true },
        { "5761 x 8-bit.wav", wav, wavOf ({ 5761, 8 }), false },
        { "3 x 16-bit.wav", wav, wavOf ({ 3, 16 }), true },
        { "1441 x 32-bit.aiff", aiff, aiffOf ({ 1441, 32 }), false },
        { "1440 x 32-bit.aiff", aiff, aiffOf ({ 1440, 32 }), true },
        { "2881 x 16-bit.aiff", aiff, aiffOf ({ 2881, 16 }), false },
        { "6 x 24-bit.aiff", aiff, aiffOf ({ 6, 24 }), true },
        { "frame from the byte rate.wav", wav, wavOf ({ 1440, 100, false, 5800 }), false },
        { "frame from the byte rate that fits.wav", wav, wavOf ({ 1000, 100, false, 4000 }), true },
        { "ends in its cue labels.wav", wav, wavEndingInItsCueLabels(), false },
        { "8-bit float.wav", wav, wavOf ({ 2, 8, true }), false },
        { "16-bit float.wav", wav, wavOf ({ 2, 16, true }), false },
        { "24-bit float.wav", wav, wavOf ({ 2, 24, true }), false },
        { "32-bit float.wav", wav, wavOf ({ 2, 32, true }), true },
        { "16-bit extensible float.wav", wav, wavOf ({ 2, 16, true, 0, true }), false },
        { "32-bit extensible float.wav", wav, wavOf ({ 2, 32, true, 0, true }), true },
        { "16-bit extensible integer.wav", wav, wavOf ({ 2, 16, false, 0, true }), true },
        { "16-bit fl32.aif", aiff, aiffOf ({ 2, 16, true }), false },
        { "32-bit fl32.aif", aiff, aiffOf ({ 2, 32, true }), true },
    };

    ScratchFolder scratch;
    for (const auto& c : cases)
        expectRefusedOrDecodedAsBefore (scratch, c.name, c.format, c.bytes, c.decodes, 8);
}

TEST (SampleDecode, ReadsAtMostTheFirstMinute)
{
    ScratchFolder scratch;
    juce::WavAudioFormat wav;
    const auto file = scratch / "long.wav";
    writeTone (wav, file, 48000.0, 1, 90 * 48000, 16);

    juce::String error;
    const auto data = halvane::decodeAudioFile (file.getFullPathName(), error);
    ASSERT_NE (data, nullptr) << error;
    EXPECT_EQ (data->buffer.getNumSamples(), 60 * 48000);
}

TEST (SampleDecode, CorruptHeadersCannotAskForMoreThanTheFileHolds)
{
    // A data chunk claiming almost 4 GB over 100 real frames gets no more frames
    // than the file's bytes could hold.
    const auto huge = wavBytes (toneSamples (100), 1, 44100, false, 0xfffffff0u);
    juce::String error;
    const auto data = halvane::decodeAudioData (huge.getData(), huge.getSize(), error);
    ASSERT_NE (data, nullptr) << error;
    EXPECT_LE (data->buffer.getNumSamples(), (int) huge.getSize() / 2);

    juce::AiffAudioFormat aiff;
    struct Case { const char* what; juce::MemoryBlock bytes; const char* error; };
    const Case cases[] = {
        { "absurd rate", wavBytes (toneSamples (100), 1, 0x7fffffffu, false, 0xfffffff0u), "Unsupported or unreadable file" },
        { "zero rate", wavBytes (toneSamples (100), 1, 0, false), "Unsupported or unreadable file" },
        { "header only", wavBytes ({}, 2, 44100, true), "File is empty" },
        { "absurd sample size", withSampleSize (aiff, 16, 0x9918), "Unsupported or unreadable file" },
        { "no sample size", withSampleSize (aiff, 16, 0), "Unsupported or unreadable file" },
        { "garbage", juce::MemoryBlock ("\x01\x02\x03 no header here", 18), "Unsupported or unreadable file" },
        { "nothing", juce::MemoryBlock(), "Unsupported or unreadable file" },
    };
    for (const auto& c : cases)
    {
        juce::String e;
        EXPECT_EQ (halvane::decodeAudioData (c.bytes.getData(), c.bytes.getSize(), e), nullptr) << c.what;
        EXPECT_EQ (e, c.error) << c.what;
    }
}

TEST (SampleDecode, NonFiniteFloatSamplesCannotPoisonTheSource)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();

    for (const int frames : { 1000, 8000 }) // a single cycle and a looped sample
    {
        auto samples = toneSamples (frames, 2);
        // Besides NaN and infinities, finite values so large that a mix of two overflows.
        const float poison[] = { nan, inf, -inf, 3.0e38f, -3.0e38f };
        for (size_t i = 0; i < samples.size(); i += 97)
            samples[i] = poison[(i / 97) % 5];
        const auto bytes = wavBytes (samples, 2, 44100, true);

        juce::String error;
        auto data = halvane::decodeAudioData (bytes.getData(), bytes.getSize(), error);
        ASSERT_NE (data, nullptr) << error;
        const auto source = halvane::analyseSource (data, "poisoned", {}, false, error, -1);
        ASSERT_NE (source, nullptr) << error;

        for (int c = 0; c < source->buffer.getNumChannels(); ++c)
            for (int k = 0; k < source->frames; ++k)
                ASSERT_TRUE (std::isfinite (source->buffer.getSample (c, k))) << frames << " frame " << k;
        for (auto v : source->mipTable)
            ASSERT_TRUE (std::isfinite (v)) << frames;
        for (auto v : source->preview)
            ASSERT_TRUE (std::isfinite (v)) << frames;
        if (frames > 4096) // levelled within the limits: the huge values set the peak
        {
            const auto left = source->buffer.getRMSLevel (0, 0, source->frames);
            const auto right = source->buffer.getRMSLevel (1, 0, source->frames);
            EXPECT_LE (std::sqrt ((left * left + right * right) / 2.0f), 0.16f + 1.0e-4f);
            EXPECT_NEAR (source->buffer.getMagnitude (0, source->frames), 0.99f, 1.0e-4f);
        }
    }
}

TEST (SampleDecode, TheNameComesFromTheFileNotItsFolder)
{
    ScratchFolder scratch;
    const auto bytes = wavBytes (toneSamples (6000), 1, 44100, false);
    const auto folder = scratch / "Bass A1";
    folder.createDirectory();

    struct Case { const char* file; int rootNote; };
    const Case cases[] = { { "pad.wav", 60 }, { "Cello C3.wav", 48 } };
    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile (c.file);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        juce::String error;
        auto data = halvane::decodeAudioFile (file.getFullPathName(), error);
        ASSERT_NE (data, nullptr) << error;
        const auto name = data->name;
        EXPECT_EQ (name, file.getFileNameWithoutExtension());
        const auto source = halvane::analyseSource (std::move (data), name, file.getFullPathName(), false, error, -1);
        ASSERT_NE (source, nullptr);
        EXPECT_EQ (source->rootNote, c.rootNote) << c.file;
    }
}

TEST (SampleDecode, MemoryAndFileDecodingAgree)
{
    ScratchFolder scratch;
    const auto bytes = wavBytes (toneSamples (5000, 2), 2, 44100, false);
    const auto file = scratch / "same.wav";
    file.replaceWithData (bytes.getData(), bytes.getSize());

    juce::String error;
    const auto fromFile = halvane::decodeAudioFile (file.getFullPathName(), error);
    const auto fromMemory = halvane::decodeAudioData (bytes.getData(), bytes.getSize(), error);
    ASSERT_NE (fromFile, nullptr);
    ASSERT_NE (fromMemory, nullptr);
    ASSERT_EQ (fromFile->buffer.getNumSamples(), fromMemory->buffer.getNumSamples());
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (std::memcmp (fromFile->buffer.getReadPointer (c), fromMemory->buffer.getReadPointer (c),
                                sizeof (float) * (size_t) fromFile->buffer.getNumSamples()), 0);
    EXPECT_TRUE (fromMemory->path.isEmpty());
}

// The two files that once loaded as silence without a sign: a FLAC of nothing but its header
// (its STREAMINFO still claiming every frame) and one cut short, whose missing part came back as
// silence. A cut MP3, which JUCE's reader fails on where the cut is, plays what it holds too, and
// a cut Ogg Vorbis file its pages up to the cut (a page decodes only whole, its checksum covers
// it; a short file cut inside its first page of audio holds none that decodes). A FLAC that
// holds bytes after its header but no frame that decodes (damaged ones, or one cut short) is not
// empty, but unreadable.
TEST (SampleDecode, AFileHoldingLessThanItsHeaderClaimsEndsWhereItsAudioEnds)
{
    juce::FlacAudioFormat flac;
    juce::MP3AudioFormat mp3;
    constexpr int frames = 5 * 44100;
    const auto wholeFlac = encoded (flac, 44100.0, 2, frames, 16);
    juce::OggVorbisAudioFormat ogg;
    // Long enough for a cut to leave whole pages of audio before it (a page holds about 2 s).
    const auto wholeOgg = encoded (ogg, 44100.0, 2, 20 * 44100, 32);
    juce::MemoryBlock wholeMp3;
    ASSERT_TRUE (juce::File (SELVINT_SOURCE_DIR "/tests/fixtures/tone.mp3").loadFileAsData (wholeMp3));

    // Not a frame that decodes: each damaged past its header, or the header then noise.
    const auto header = flacHeaderSize (wholeFlac);
    auto damagedFlac = wholeFlac;
    for (auto i = header + 16; i < damagedFlac.getSize(); i += 7)
        static_cast<uint8_t*> (damagedFlac.getData())[i] ^= 0x5a;
    auto noiseAfterHeader = firstBytes (wholeFlac, header);
    juce::Random noise (36);
    for (int i = 0; i < 20000; ++i)
    {
        const auto byte = (char) noise.nextInt (256);
        noiseAfterHeader.append (&byte, 1);
    }

    struct Case { const char* what; juce::AudioFormat& format; juce::MemoryBlock whole; size_t keptBytes; const char* error; };
    const Case cases[] = {
        { "FLAC header only", flac, wholeFlac, header, "File is empty" },
        { "FLAC cut inside its first frame's header", flac, wholeFlac, header + 5, "Unsupported or unreadable file" },
        { "FLAC cut inside its first frame", flac, wholeFlac, header + 1000, "Unsupported or unreadable file" },
        { "FLAC of damaged frames", flac, damagedFlac, damagedFlac.getSize(), "Unsupported or unreadable file" },
        { "FLAC header and noise", flac, noiseAfterHeader, noiseAfterHeader.getSize(), "Unsupported or unreadable file" },
        { "FLAC cut to 40 %", flac, wholeFlac, wholeFlac.getSize() * 2 / 5, "" },
        { "whole FLAC", flac, wholeFlac, wholeFlac.getSize(), "" },
        { "MP3 cut to 60 %", mp3, wholeMp3, wholeMp3.getSize() * 3 / 5, "" },
        { "Ogg Vorbis cut to 40 %", ogg, wholeOgg, wholeOgg.getSize() * 2 / 5, "" },
    };

    ScratchFolder scratch;
    for (const auto& c : cases)
    {
        const auto kept = firstBytes (c.whole, c.keptBytes);
        const auto file = scratch / (juce::String ("cut") + c.format.getFileExtensions()[0]).toRawUTF8();
        ASSERT_TRUE (file.replaceWithData (kept.getData(), kept.getSize()));

        juce::String error;
        const auto data = halvane::decodeAudioFile (file.getFullPathName(), error);
        EXPECT_EQ (error, c.error) << c.what;
        if (*c.error != 0)
        {
            EXPECT_EQ (data, nullptr) << c.what;
            EXPECT_EQ (loadError (file.getFullPathName()), c.error) << c.what << ": a failed load";
            continue;
        }

        ASSERT_NE (data, nullptr) << c.what;
        // JUCE's readers give what the kept bytes hold, then silence (or fail) where they end.
        const auto held = soundingFrames (juceDecode (c.format, kept));
        const auto n = data->buffer.getNumSamples();
        EXPECT_LE (n, held) << c.what;
        EXPECT_GT (n, held - 4096) << c.what << ": at most the read that the cut went through is lost";
        EXPECT_TRUE (samePrefix (data->buffer, juceDecode (c.format, c.whole))) << c.what << ": the whole file's samples";
        EXPECT_GT (data->buffer.getRMSLevel (0, n - 256, 256), 0.1f) << c.what << ": no silence at the end";
    }
}

// A sample pack shipped AIFF data under a ".wav" name, which the decoder refused as it chose the
// reader by the extension alone. A format whose reader checks a signature may read a file named
// for another; MP3 may not, since JUCE's reader takes a frame sync in any bytes for its own
// stream, and a corrupt file would play as noise.
TEST (SampleDecode, AFileNamedForTheWrongFormatDecodesByItsContent)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    juce::MemoryBlock mp3;
    ASSERT_TRUE (juce::File (SELVINT_SOURCE_DIR "/tests/fixtures/tone.mp3").loadFileAsData (mp3));
    juce::MemoryBlock noise;
    juce::Random random (8);
    for (int i = 0; i < 20000; ++i)
    {
        const auto byte = (char) random.nextInt (256);
        noise.append (&byte, 1);
    }

    struct Case { const char* name; juce::AudioFormat* format; juce::MemoryBlock bytes; };
    const Case cases[] = {
        { "AIFF.wav", &aiff, encoded (aiff, 44100.0, 2, 6000, 16) },
        { "WAV.aiff", &wav, encoded (wav, 44100.0, 2, 6000, 24) },
        { "FLAC.wav", &flac, encoded (flac, 44100.0, 2, 6000, 16) },
        { "Ogg Vorbis.aiff", &ogg, encoded (ogg, 44100.0, 2, 6000, 32) },
        { "WAV.flac", &wav, encoded (wav, 44100.0, 1, 6000, 16) },
        { "MP3.wav", nullptr, mp3 },
        { "noise.wav", nullptr, noise },
    };

    ScratchFolder scratch;
    for (const auto& c : cases)
    {
        const auto file = scratch / c.name;
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        juce::String error;
        const auto data = halvane::decodeAudioFile (file.getFullPathName(), error);
        if (c.format == nullptr)
        {
            EXPECT_EQ (data, nullptr) << c.name;
            EXPECT_EQ (error, "Unsupported or unreadable file") << c.name;
            continue;
        }

        ASSERT_NE (data, nullptr) << c.name << ": " << error;
        const auto theirs = juceDecode (*c.format, c.bytes);
        EXPECT_EQ (data->buffer.getNumSamples(), theirs.getNumSamples()) << c.name;
        EXPECT_TRUE (samePrefix (data->buffer, theirs)) << c.name << ": the samples its own format's reader gives";
        EXPECT_EQ (data->name, file.getFileNameWithoutExtension()) << c.name;
    }
}

// JUCE's WAV and AIFF readers once reported success for samples they wrote none of, and the layer
// played whatever the heap held. The decode's buffer starts silent, so that what a reader leaves
// unwritten is silence.
TEST (SampleDecode, WhatAReaderLeavesUnwrittenIsSilence)
{
    constexpr int frames = 6000;
    ScratchFolder scratch;
    const auto file = scratch / "nothing.unwritten";
    testsupport::writeUnwrittenAudioFile (file, frames);
    {
        // Blocks of the decode's size, freed with sound in them, for its buffer to be made of.
        std::vector<juce::AudioBuffer<float>> used;
        for (int i = 0; i < 8; ++i)
        {
            used.emplace_back (2, frames);
            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::fill (used.back().getWritePointer (c), 0.25f, frames);
        }
    }

    juce::String error;
    const auto data = halvane::decodeAudioFile (file.getFullPathName(), error);
    ASSERT_NE (data, nullptr) << error;
    ASSERT_EQ (data->buffer.getNumSamples(), frames);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (data->buffer.getMagnitude (c, 0, frames), 0.0f) << "channel " << c;
}

// The FLAC reader of our own gives the samples JUCE's gave, so that no sound changes.
TEST (SampleDecode, FlacDecodesToTheSamplesJucesReaderGives)
{
    juce::FlacAudioFormat flac;
    struct Case { int channels, bits; };
    for (const auto c : { Case { 1, 16 }, Case { 2, 16 }, Case { 2, 24 }, Case { 6, 24 } })
    {
        const auto bytes = encoded (flac, 48000.0, c.channels, 20000, c.bits);
        juce::String error;
        const auto data = halvane::decodeAudioData (bytes.getData(), bytes.getSize(), error);
        ASSERT_NE (data, nullptr) << c.channels << " channels: " << error;
        const auto theirs = juceDecode (flac, bytes);
        EXPECT_EQ (data->buffer.getNumSamples(), 20000);
        EXPECT_TRUE (samePrefix (data->buffer, theirs)) << c.channels << " channels, " << c.bits << " bits";
    }
}

// A long decode gives up as soon as it is asked, and reads no further: the loader job's end, or
// a newer request for its layer, never waits for the rest of a large file.
TEST (SampleDecode, ADecodeStopsAsSoonAsItIsAsked)
{
    ScratchFolder scratch;
    juce::WavAudioFormat wav;
    const auto file = scratch / "large.wav";
    writeTone (wav, file, 48000.0, 2, 60 * 48000, 16);

    for (const int askedAt : { 1, 3 })
    {
        int asked = 0;
        juce::String error;
        const auto data = halvane::decodeAudioFile (file.getFullPathName(), error, [&] { return ++asked == askedAt; });
        EXPECT_EQ (data, nullptr) << askedAt;
        EXPECT_EQ (error, "Loading stopped") << askedAt;
        EXPECT_EQ (asked, askedAt) << "not a chunk read after the stop";
    }

    int asked = 0;
    juce::String error;
    const auto data = halvane::decodeAudioFile (file.getFullPathName(), error, [&] { return ++asked < 0; });
    ASSERT_NE (data, nullptr) << error;
    EXPECT_EQ (data->buffer.getNumSamples(), 60 * 48000);
    EXPECT_GT (asked, 100) << "asked between chunks all through the file";
}

} // namespace
