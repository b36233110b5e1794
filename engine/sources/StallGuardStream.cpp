#include "engine/sources/StallGuardStream.h"

namespace halvane
{

StallGuardStream::StallGuardStream (juce::InputStream* stream) : source (stream)
{
}

juce::int64 StallGuardStream::getTotalLength()
{
    return source->getTotalLength();
}

bool StallGuardStream::isExhausted()
{
    return source->isExhausted();
}

int StallGuardStream::read (void* destBuffer, int maxBytesToRead)
{
    // A read of nothing gives nothing from any stream; the reader that asks it is in its loop.
    const auto got = maxBytesToRead > 0 ? source->read (destBuffer, maxBytesToRead) : 0;
    if (got > 0)
        fruitlessReads = 0;
    else if (++fruitlessReads >= maxFruitlessReads)
        throw Stalled {};
    return got;
}

juce::int64 StallGuardStream::getPosition()
{
    return source->getPosition();
}

bool StallGuardStream::setPosition (juce::int64 newPosition)
{
    return source->setPosition (newPosition);
}

void StallGuardStream::skipNextBytes (juce::int64 numBytesToSkip)
{
    source->skipNextBytes (numBytesToSkip);
}

} // namespace halvane
