#include "tools/bench/Bench.h"
#include "tools/bench/ThreadTimes.h"
#include "tools/testhost/DemoPhrase.h"
#include "tools/testhost/EditorWindow.h"
#include "tools/testhost/MessageLoop.h"
#include "tools/testhost/RealTimePlayer.h"

#include <unistd.h>

// What an open editor costs the host's message thread: the built bundle hosted as a DAW hosts
// it, the demo phrase playing on a real-time audio thread, and the editor in a real window on the
// X display (run the bench under xvfb-run -a without one). CPU per second of the message thread
// over 10 s in steady state, with the editor open and with it closed. While the editor is open the
// plug-in's messages run on the host's message thread; while it is closed, on a message thread of
// the plug-in's own, which the figures count too.
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int settleMilliseconds = 2000;
constexpr int measuredSeconds = 10;

struct Shares
{
    double hostMessageThread = 0.0, pluginMessageThread = 0.0, audioThread = 0.0; // % of one core
};

Shares measure()
{
    const auto before = bench::threadTimes();
    testhost::runMessageLoopFor (measuredSeconds * 1000);
    Shares shares;
    const auto times = bench::threadTimesSince (before);
    // JUCE names the plug-in's message thread "JUCE Plugin Message Thread", longer than the 15
    // characters a Linux thread name holds, so the name is refused and the thread keeps the
    // process's name, as no other thread of the host does.
    const auto mainName = times.count ((int) getpid()) > 0 ? times.at ((int) getpid()).name : std::string();
    for (const auto& [id, time] : times)
    {
        const auto share = 100.0 * time.seconds / measuredSeconds;
        if (id == (int) getpid())
            shares.hostMessageThread += share;
        else if (time.name == testhost::RealTimePlayer::threadName)
            shares.audioThread += share;
        else if (time.name == mainName)
            shares.pluginMessageThread += share;
    }
    return shares;
}

void report (const char* state, const Shares& shares)
{
    bench::report (std::string ("message thread, editor ") + state + ": host's", shares.hostMessageThread, "% of a core");
    bench::report (std::string ("message thread, editor ") + state + ": plug-in's own", shares.pluginMessageThread, "% of a core");
    bench::report (std::string ("audio thread, editor ") + state, shares.audioThread, "% of a core");
}
} // namespace

BENCH ("window: message thread with the editor open and closed, demo phrase playing")
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::printf ("  skipped: no X display (run the bench under xvfb-run -a)\n");
        return;
    }

    juce::String error;
    auto plugin = testhost::loadPlugin (SELVINT_VST3_BUNDLE, rate, blockSize, error);
    if (plugin == nullptr)
    {
        std::printf ("  skipped: %s\n", error.toRawUTF8());
        return;
    }

    std::vector<testhost::Note> notes;
    testhost::parseNoteList (testhost::demoPhrase, notes);
    testhost::RealTimePlayer player (*plugin, testhost::toMidi (notes, rate), (int) (testhost::demoPhraseSeconds * rate),
                                     { rate, blockSize, testhost::demoPhraseSeconds });
    player.start();

    testhost::runMessageLoopFor (settleMilliseconds);
    const auto closed = measure();

    auto window = std::make_unique<testhost::EditorWindow> (*plugin);
    testhost::runMessageLoopFor (settleMilliseconds);
    const auto open = measure();
    window.reset();
    player.stop();

    report ("closed", closed);
    report ("open", open);
    bench::report ("dropouts of the audio thread", (double) player.stats().dropouts, "");
}
