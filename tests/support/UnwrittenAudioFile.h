#pragma once

#include <juce_core/juce_core.h>

// An audio file whose reader writes none of the samples it reports as read, for the tests of what
// a decode gives where a reader leaves its buffer as it was.
namespace testsupport
{
/** Writes a WAV file of a sine, named ".unwritten", which a format of its own, added to the
    module's, opens for the decoder with JUCE's WAV reader: each read reports success and writes
    nothing, as JUCE's WAV and AIFF readers once did for sample sizes they do not copy. The first
    call registers the format with the module's format manager, so call it while no loader job
    runs. The file stays for the caller to remove. */
void writeUnwrittenAudioFile (const juce::File& file, int frames);
} // namespace testsupport
