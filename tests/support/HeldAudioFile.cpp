/*
 * Pairs a WAV file with a registered format that claims only that file's stream and wraps JUCE's
 * reader so that every read after the first blocks. A shared Reads object links the test side and
 * the decoder side: the reader counts reads and marks itself held and closed, while the test waits
 * for held, reads the counts and sets letGo. The format keeps only a weak pointer to the newest
 * file's state, so a later file displaces an earlier one.
 */
#include "tests/support/HeldAudioFile.h"
#include "tests/support/SourceFixtures.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WavStandIn.h"

#include "engine/sources/AudioFileDecoder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <mutex>

namespace testsupport
{
struct HeldAudioFile::Reads
{
    explicit Reads (juce::File heldFile) : file (std::move (heldFile)) {}

    /** Holds the reading thread until its loader job is asked to stop, or the test lets go. */
    void hold()
    {
        // Signals wake when the pool asks the job to exit, so the wait below rechecks shouldExit
        // instead of sleeping on.
        struct WakeOnStop final : juce::Thread::Listener
        {
            explicit WakeOnStop (juce::WaitableEvent& event) : toSignal (event) {}
            void exitSignalSent() override { toSignal.signal(); }
            juce::WaitableEvent& toSignal;
        } onStop (wake);

        auto* job = juce::ThreadPoolJob::getCurrentThreadPoolJob();
        if (job != nullptr)
            job->addListener (&onStop);
        held = true;
        // Loops because either letGo or a stop request can wake it; off a pool thread job is null,
        // and only letGo releases the read.
        while (! letGo && ! (job != nullptr && job->shouldExit()))
            wake.wait();
        if (job != nullptr)
            job->removeListener (&onStop);
    }

    const juce::File file;
    std::atomic<int> count { 0 };
    std::atomic<bool> held { false }, closed { false }, letGo { false };
    juce::WaitableEvent wake;
};

namespace
{
constexpr int heldSeconds = 10;

/** The file's own WAV reader, each read past the first held. */
class HeldReader final : public WavStandInReader
{
public:
    HeldReader (std::unique_ptr<juce::AudioFormatReader> wavReader, std::shared_ptr<HeldAudioFile::Reads> fileReads)
        : WavStandInReader (std::move (wavReader)), reads (std::move (fileReads))
    {
    }

    ~HeldReader() override { reads->closed = true; }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        // The first read passes, so the decode has data in hand; reads 2, 3 and on each hold until
        // released.
        if (++reads->count > 1)
            reads->hold();
        return readFromWav (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile, numSamples);
    }

private:
    const std::shared_ptr<HeldAudioFile::Reads> reads;
};

/** Opens the newest held file, and refuses any other stream. */
class HeldFormat final : public WavStandInFormat
{
public:
    HeldFormat() : WavStandInFormat ("Held", ".held") {}

    void readsOfTheNewestFile (std::shared_ptr<HeldAudioFile::Reads> reads)
    {
        const std::lock_guard<std::mutex> lock (newestLock);
        newest = reads;
    }

private:
    std::shared_ptr<HeldAudioFile::Reads> newestReads()
    {
        const std::lock_guard<std::mutex> lock (newestLock);
        // Null once the newest file's owner is gone, and takes() then refuses every stream.
        return newest.lock();
    }

    bool takes (juce::InputStream& stream) override
    {
        const auto reads = newestReads();
        const auto* fileStream = dynamic_cast<const juce::FileInputStream*> (&stream);
        // Claims only a FileInputStream open on the newest held file.
        return reads != nullptr && fileStream != nullptr && fileStream->getFile() == reads->file;
    }

    juce::AudioFormatReader* standIn (std::unique_ptr<juce::AudioFormatReader> wavReader) override
    {
        return new HeldReader (std::move (wavReader), newestReads());
    }

    std::mutex newestLock;
    std::weak_ptr<HeldAudioFile::Reads> newest;
};

/** The format, registered once with the module's own (which owns it). */
HeldFormat& heldFormat()
{
    // Made and registered once, through the static's initialisation; false keeps it from becoming
    // the default format.
    static auto* const format = []
    {
        auto* made = new HeldFormat();
        halvane::formatManager().registerFormat (made, false);
        return made;
    }();
    return *format;
}
} // namespace

HeldAudioFile::HeldAudioFile (juce::File where)
    : file (std::move (where)), state (std::make_shared<Reads> (file))
{
    // Writes heldSeconds * 48000 = 480000 samples before the format learns of the file.
    writeSineWav (file, 1, heldSeconds * 48000);
    heldFormat().readsOfTheNewestFile (state);
}

HeldAudioFile::~HeldAudioFile()
{
    letGo();
}

bool HeldAudioFile::waitUntilHeld() const
{
    return waitUntil ([this] { return state->held.load(); });
}

void HeldAudioFile::letGo()
{
    // Set before the signal, so the woken reader finds it true, and any read that starts later
    // never waits.
    state->letGo = true;
    state->wake.signal();
}

int HeldAudioFile::reads() const
{
    return state->count;
}

bool HeldAudioFile::closed() const
{
    return state->closed;
}
} // namespace testsupport
