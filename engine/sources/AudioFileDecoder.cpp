#include "engine/sources/AudioFileDecoder.h"

#include "engine/sources/FlacStreamReader.h"
#include "engine/sources/StallGuardStream.h"
#include "framework/SampleFiles.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace halvane
{
namespace
{
constexpr double maxSeconds = 60.0;
/** Above any rate a real recording uses; a header asking for more is corrupt. */
constexpr double maxSampleRate = 384000.0;
/** A compressed stream cannot expand past this many frames per byte of file
    (a FLAC block of silence is a few bytes per 4096 frames). */
constexpr juce::int64 maxFramesPerCompressedByte = 4096;

/** The number of frames a file of byteSize bytes can really hold: the header
    alone would let a few corrupt bytes ask for gigabytes. */
juce::int64 framesTheFileCanHold (const juce::AudioFormatReader& reader, bool compressed, juce::int64 byteSize)
{
    if (compressed)
        return byteSize * maxFramesPerCompressedByte;

    const auto bytesPerFrame = (juce::int64) std::max (reader.bitsPerSample, 8u) / 8 * (juce::int64) reader.numChannels;
    return byteSize / bytesPerFrame;
}

/** Frames per read: well under a millisecond of decoding, so that a decode asked to stop stops
    at once, while a read still costs next to nothing beside its decoding. A decoder that fails
    where its stream is cut loses at most this much of what the stream held. */
constexpr int chunkFrames = 4096;

struct FramesRead
{
    int frames = 0;
    /** The decoder failed on the chunk after the frames read. */
    bool failed = false;
    bool stopped = false;
};

/** Fills the buffer from the reader's start, a chunk at a time. The frames read are those the
    file really held: a chunk the decoder fails on ends them (JUCE's MP3 reader fails where its
    stream is cut), and so does a reader that lowers its length to where its stream ran out. */
FramesRead readFrames (juce::AudioFormatReader& reader, juce::AudioBuffer<float>& buffer,
                       const std::function<bool()>& shouldStop)
{
    FramesRead read;
    const auto wanted = buffer.getNumSamples();
    while (read.frames < wanted)
    {
        if (shouldStop && shouldStop())
        {
            read.stopped = true;
            return read;
        }

        const auto end = std::min (read.frames + chunkFrames, wanted);
        // A mono reader fills both channels of a stereo buffer itself.
        if (! reader.read (&buffer, read.frames, end - read.frames, read.frames, true, true))
        {
            read.failed = true;
            return read;
        }

        read.frames = (int) std::min ((juce::int64) end, reader.lengthInSamples);
        if (read.frames < end)
            break;
    }
    return read;
}

/** The bytes JUCE 7's WAV and AIFF readers take from their stream at a time (their readSamples'
    tempBufSize): a frame wider than this has their read loop take no frame a pass, and never end. */
constexpr juce::int64 readBufferBytes = 480 * 3 * 4;

/** Whether one of JUCE's WAV or AIFF readers decodes the samples its header gives, to the end of
    every read. They copy 8, 16, 24 and 32-bit integer samples and 32-bit floats only: for any other
    size (12-bit sound in 16-bit words, say) they write nothing and still report success, floats of
    another size come out as the bit patterns of integers (loud noise), and a size read from a
    corrupt header (AIFF keeps it as a signed 16-bit field) can be in the billions. A frame wider
    than their read buffer never ends a read. */
bool copiesItsSamples (const juce::AudioFormatReader& reader)
{
    const auto bits = reader.bitsPerSample;
    const auto copied = reader.usesFloatingPointData ? bits == 32 : bits == 8 || bits == 16 || bits == 24 || bits == 32;
    return copied && (juce::int64) reader.numChannels * bits / 8 <= readBufferBytes;
}

/** Whether the reader was made by the module's format of that kind (or names it, as a reader
    standing in for it does). */
template <typename Format>
bool isReaderOf (const juce::AudioFormatReader& reader)
{
    for (auto* format : formatManager())
        if (dynamic_cast<const Format*> (format) != nullptr)
            return reader.getFormatName() == format->getFormatName();
    return false;
}

/** Whether the reader writes every sample it reports as read. JUCE's WAV and AIFF readers do so
    only as copiesItsSamples says; the FLAC, Ogg Vorbis and MP3 decoders write whatever their
    streams hold. A reader not named here is not known to write its samples, so none slips in
    unchecked. */
bool writesItsSamples (const juce::AudioFormatReader& reader)
{
    if (isReaderOf<juce::WavAudioFormat> (reader) || isReaderOf<juce::AiffAudioFormat> (reader))
        return copiesItsSamples (reader);
    return isReaderOf<juce::FlacAudioFormat> (reader) || isReaderOf<juce::OggVorbisAudioFormat> (reader)
           || isReaderOf<juce::MP3AudioFormat> (reader);
}

/** At most the first 60 s from the reader, two channels, its overview built. */
std::shared_ptr<ambient::SampleData> readData (juce::AudioFormatReader& reader, bool compressed,
                                               juce::int64 byteSize, juce::String& error,
                                               const std::function<bool()>& shouldStop)
{
    const auto rate = reader.sampleRate;
    if (! (rate > 0.0 && rate <= maxSampleRate) || reader.numChannels == 0 || ! writesItsSamples (reader))
    {
        error = loadFailure::unreadable;
        return nullptr;
    }

    const auto frames = std::min ({ reader.lengthInSamples,
                                    (juce::int64) (rate * maxSeconds),
                                    framesTheFileCanHold (reader, compressed, byteSize) });
    if (frames < 4)
    {
        error = loadFailure::empty;
        return nullptr;
    }

    auto data = std::make_shared<ambient::SampleData>();
    // Cleared, so that whatever a reader leaves unwritten is silence and never old memory.
    data->buffer.setSize (2, (int) frames, false, true);
    const auto read = readFrames (reader, data->buffer, shouldStop);
    if (read.stopped || read.frames < 4)
    {
        error = read.stopped ? loadFailure::stopped : read.failed && read.frames == 0 ? loadFailure::unreadable
                                                                                        : loadFailure::empty;
        return nullptr;
    }

    if (read.frames < frames)
        data->buffer.setSize (2, read.frames, true);
    data->sampleRate = rate;
    data->buildOverview();
    return data;
}

/** The format's reader for the stream, which it takes over. FLAC gets a reader of its own that
    finds where a stream really ends; JUCE's fills the missing part with silence. JUCE's WAV reader
    reads through a guard against the loops it can stall in. */
juce::AudioFormatReader* openReader (juce::AudioFormat& format, juce::InputStream* stream)
{
    if (dynamic_cast<juce::FlacAudioFormat*> (&format) != nullptr)
        return createFlacStreamReader (stream).release();
    if (dynamic_cast<juce::WavAudioFormat*> (&format) != nullptr)
        return format.createReaderFor (new StallGuardStream (stream), true);
    return format.createReaderFor (stream, true);
}

using ReaderPtr = std::unique_ptr<juce::AudioFormatReader>;

/** Whether the format's reader knows its own files by a signature it checks, so that it may be
    tried on a file named for another format: WAV ("RIFF" or "RF64", then "WAVE"), AIFF ("FORM",
    then "AIFF" or "AIFC"), FLAC ("fLaC" and its stream information) and Ogg Vorbis (pages marked
    "OggS" that begin with a Vorbis header). Not MP3: JUCE's reader takes a frame sync anywhere in
    the first 32 KB for a stream of its own, so that a corrupt file would play as noise. */
bool knowsItsOwnFiles (juce::AudioFormat& format)
{
    return dynamic_cast<juce::WavAudioFormat*> (&format) != nullptr
           || dynamic_cast<juce::AiffAudioFormat*> (&format) != nullptr
           || dynamic_cast<juce::FlacAudioFormat*> (&format) != nullptr
           || dynamic_cast<juce::OggVorbisAudioFormat*> (&format) != nullptr;
}

/** The formats to open a file with, in turn: those its extension names, then the others that know
    their own files, for a file named for the wrong format (AIFF data under a ".wav" name, as sample
    packs have shipped). */
std::vector<juce::AudioFormat*> formatsToTry (const juce::File& file)
{
    std::vector<juce::AudioFormat*> named, others;
    for (auto* format : formatManager())
    {
        if (format->canHandleFile (file))
            named.push_back (format);
        else if (knowsItsOwnFiles (*format))
            others.push_back (format);
    }
    named.insert (named.end(), others.begin(), others.end());
    return named;
}

/** Runs a decode so that nothing escapes: a failed allocation, anything a codec
    throws, or a read that stalled, is an unreadable file. */
template <typename Decode>
std::shared_ptr<ambient::SampleData> guarded (juce::String& error, Decode&& decode)
{
    try
    {
        return decode();
    }
    catch (...)
    {
        error = loadFailure::unreadable;
        return nullptr;
    }
}
} // namespace

juce::AudioFormatManager& formatManager()
{
    struct BasicFormats : juce::AudioFormatManager
    {
        BasicFormats() { registerBasicFormats(); }
    };

    static BasicFormats manager;
    return manager;
}

std::shared_ptr<ambient::SampleData> decodeAudioFile (const juce::String& path, juce::String& error,
                                                      const std::function<bool()>& shouldStop)
{
    const auto file = ambient::existingFileAt (path);
    if (! file)
    {
        error = loadFailure::notFound;
        return nullptr;
    }

    // A FIFO or device named like an audio file would block the loader thread.
    if (! ambient::isRegularFile (*file))
    {
        error = loadFailure::unreadable;
        return nullptr;
    }

    return guarded (error, [&]() -> std::shared_ptr<ambient::SampleData>
    {
        for (auto* format : formatsToTry (*file))
        {
            auto stream = std::make_unique<juce::FileInputStream> (*file);
            if (! stream->openedOk())
                continue;

            const auto byteSize = stream->getTotalLength();
            if (ReaderPtr reader { openReader (*format, stream.release()) })
            {
                auto data = readData (*reader, format->isCompressed(), byteSize, error, shouldStop);
                if (data != nullptr)
                {
                    data->path = file->getFullPathName();
                    data->name = file->getFileNameWithoutExtension();
                }
                return data;
            }
        }

        error = loadFailure::unreadable;
        return nullptr;
    });
}

std::shared_ptr<ambient::SampleData> decodeAudioData (const void* bytes, size_t size, juce::String& error)
{
    return guarded (error, [&]() -> std::shared_ptr<ambient::SampleData>
    {
        for (auto* format : formatManager())
        {
            auto* stream = new juce::MemoryInputStream (bytes, size, false);
            if (ReaderPtr reader { openReader (*format, stream) })
                return readData (*reader, format->isCompressed(), (juce::int64) size, error, {});
        }

        error = loadFailure::unreadable;
        return nullptr;
    });
}

} // namespace halvane
