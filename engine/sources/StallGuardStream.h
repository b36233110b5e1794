#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace halvane
{

/** The stream that JUCE 7's WAV reader reads a file through, which ends the two loops that reader
    can stall in for ever on a hostile file. Its walk over the cue labels of a LIST chunk reads the
    stream's end again and again when the file ends inside the chunk; its read of samples, when a
    frame is wider than its 5,760-byte buffer, asks for no bytes a pass, and a header whose sample
    size is over 64 bits has that frame from its byte rate, which the reader does not show. So the
    stream throws StallGuardStream::Stalled at the maxFruitlessReads-th read that brings no bytes
    since the last one that brought some: far more than a reader that ends ever makes, for a read
    of samples past where a file is cut reads the end once a pass of its buffer, and no further
    past it than the bytes before the samples. The decoder's guard takes that for an unreadable
    file. Every read that brings bytes, and every other call, is the source's own.

    Takes over the source. Loader thread (any one thread per stream). */
class StallGuardStream final : public juce::InputStream
{
public:
    struct Stalled
    {
    };

    explicit StallGuardStream (juce::InputStream* source);

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;
    void skipNextBytes (juce::int64 numBytesToSkip) override;

private:
    static constexpr int maxFruitlessReads = 1 << 16;

    const std::unique_ptr<juce::InputStream> source;
    int fruitlessReads = 0;
};

} // namespace halvane
