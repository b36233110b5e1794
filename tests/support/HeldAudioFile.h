#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// An audio file whose decoding a test holds in the middle, as a slow disk or a slow codec would,
// for the tests of how a loader job that is running is stopped.
namespace testsupport
{
/** Ten seconds of a sine in a WAV file named ".held", which a format of its own, added to the
    module's, opens for the decoder with JUCE's WAV reader: the first read goes through at once,
    each later one is held until the loader job reading it is asked to stop, or until letGo(). A
    decode that sees its stop between reads so ends with the read in hand; one that misses it
    reads on to the end once let go. The first one made registers the format with the module's
    format manager, so make it while no loader job runs. Message thread; reads() and closed()
    from any thread. */
class HeldAudioFile
{
public:
    /** Writes the file; it stays for the caller to remove. */
    explicit HeldAudioFile (juce::File where);
    /** Lets go, so that no read stays held. */
    ~HeldAudioFile();

    /** Runs the message loop until a read is held; false when none is by the tests' ceiling. */
    [[nodiscard]] bool waitUntilHeld() const;

    /** Lets the held read go, and every later one. */
    void letGo();

    /** The reads the decoder has asked of the file. */
    int reads() const;

    /** Whether the decoder is done with the file: it has closed its reader. */
    bool closed() const;

    const juce::File file;

    struct Reads;

private:
    std::shared_ptr<Reads> state;

    JUCE_DECLARE_NON_COPYABLE (HeldAudioFile)
};
} // namespace testsupport
