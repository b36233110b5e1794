#include "engine/sources/FlacStreamReader.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <vector>

namespace halvane
{
namespace
{
class ForwardFlacReader final : public juce::AudioFormatReader
{
public:
    explicit ForwardFlacReader (juce::InputStream* stream)
        : juce::AudioFormatReader (stream, "FLAC file"), decoder (FLAC__stream_decoder_new())
    {
        // No seek, length or eof callback: the stream is read forward only, and its end is where
        // a read brings no more bytes. Its place is told only to find where its header ends.
        ok = decoder != nullptr
             && FLAC__stream_decoder_init_stream (decoder, readBytes, nullptr, tellBytes, nullptr, nullptr, takeFrame,
                                                  takeStreamInfo, skipLostFrame, this)
                    == FLAC__STREAM_DECODER_INIT_STATUS_OK;
        // A stream that ends inside its metadata has still said what it is, and holds no frames.
        if (ok)
        {
            FLAC__stream_decoder_process_until_end_of_metadata (decoder);
            FLAC__uint64 end = 0;
            headerEnd = FLAC__stream_decoder_get_decode_position (decoder, &end) ? end : delivered;
        }
    }

    ~ForwardFlacReader() override
    {
        if (decoder != nullptr)
            FLAC__stream_decoder_delete (decoder);
    }

    bool isOpen() const noexcept { return ok && sampleRate > 0.0; }

    bool readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        if (! ok || startSampleInFile != position)
            return false;

        while (numSamples > 0)
        {
            if (pendingStart == pendingEnd && ! decodeNextFrame())
            {
                // Bytes after the header that no frame came out of are not an empty stream.
                if (position == 0 && delivered > headerEnd)
                    return false;
                lengthInSamples = position;
                for (int c = 0; c < numDestChannels; ++c)
                    if (destSamples[c] != nullptr)
                        std::memset (destSamples[c] + startOffsetInDestBuffer, 0, sizeof (int) * (size_t) numSamples);
                return true;
            }

            const auto n = std::min (numSamples, pendingEnd - pendingStart);
            for (int c = 0; c < numDestChannels; ++c)
                if (destSamples[c] != nullptr)
                    std::memcpy (destSamples[c] + startOffsetInDestBuffer,
                                 pending[(size_t) std::min (c, (int) numChannels - 1)].data() + pendingStart,
                                 sizeof (int) * (size_t) n);

            pendingStart += n;
            position += n;
            startOffsetInDestBuffer += n;
            numSamples -= n;
        }
        return true;
    }

private:
    /** Decodes until a frame comes out (a frame lost to a stream error gives none), or the stream
        ends. */
    bool decodeNextFrame()
    {
        pendingStart = pendingEnd = 0;
        while (pendingEnd == 0)
            if (FLAC__stream_decoder_get_state (decoder) == FLAC__STREAM_DECODER_END_OF_STREAM
                || ! FLAC__stream_decoder_process_single (decoder))
                return false;
        return true;
    }

    static FLAC__StreamDecoderReadStatus readBytes (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                                    void* self)
    {
        auto& reader = *static_cast<ForwardFlacReader*> (self);
        const auto got = reader.input->read (buffer, (int) std::min (*bytes, (size_t) INT_MAX));
        *bytes = got > 0 ? (size_t) got : 0;
        reader.delivered += *bytes;
        return *bytes > 0 ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    }

    static FLAC__StreamDecoderTellStatus tellBytes (const FLAC__StreamDecoder*, FLAC__uint64* offset, void* self)
    {
        *offset = static_cast<ForwardFlacReader*> (self)->delivered;
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }

    static FLAC__StreamDecoderWriteStatus takeFrame (const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                     const FLAC__int32* const buffer[], void* self)
    {
        auto& reader = *static_cast<ForwardFlacReader*> (self);
        const auto frames = (int) frame->header.blocksize;
        const auto frameChannels = std::max ((int) frame->header.channels, 1);
        // Left-aligned in 32 bits, as JUCE's integer readers give their samples.
        const auto shift = 32 - (int) reader.bitsPerSample;

        for (int c = 0; c < (int) reader.numChannels; ++c)
        {
            auto& out = reader.pending[(size_t) c];
            if ((int) out.size() < frames)
                out.resize ((size_t) frames);
            const auto* in = buffer[std::min (c, frameChannels - 1)];
            for (int k = 0; k < frames; ++k)
                out[(size_t) k] = (int) ((uint32_t) in[k] << shift);
        }
        reader.pendingEnd = frames;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    static void takeStreamInfo (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* self)
    {
        if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO)
            return;

        auto& reader = *static_cast<ForwardFlacReader*> (self);
        const auto& info = metadata->data.stream_info;
        reader.sampleRate = info.sample_rate;
        reader.bitsPerSample = info.bits_per_sample;
        reader.numChannels = info.channels;
        reader.lengthInSamples = info.total_samples > 0 && info.total_samples <= (FLAC__uint64) unknownLength
                                     ? (juce::int64) info.total_samples
                                     : unknownLength;
        reader.pending.assign (info.channels, {});
    }

    /** A frame the decoder cannot read is skipped: what can be read of the stream still plays. */
    static void skipLostFrame (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

    static constexpr auto unknownLength = std::numeric_limits<juce::int64>::max() / 2;

    FLAC__StreamDecoder* decoder = nullptr;
    bool ok = false;
    /** The bytes handed to the decoder, and where its header (with any tag before it) ended. */
    FLAC__uint64 delivered = 0, headerEnd = 0;
    /** The frames of the last decoded FLAC block not yet read, per channel. */
    std::vector<std::vector<int>> pending;
    int pendingStart = 0, pendingEnd = 0;
    juce::int64 position = 0;
};
} // namespace

std::unique_ptr<juce::AudioFormatReader> createFlacStreamReader (juce::InputStream* stream)
{
    auto reader = std::make_unique<ForwardFlacReader> (stream);
    if (! reader->isOpen())
        return nullptr;
    return reader;
}

} // namespace halvane
