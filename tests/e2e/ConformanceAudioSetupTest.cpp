/*
 * Each test drives a conformance Session through one thing a host does and passes what it captured
 * to Session::expectClean, inside a CaseScope labelled "AudioSetup" and the case's name. The
 * things a host does here are changing rate and block size, sending short or empty blocks,
 * resetting or preparing again with notes held, rendering offline, reporting tempo through a play
 * head, and bypassing. HostClock is the play head: it reports a fixed tempo, or none, and moves on
 * 256 samples at every query.
 */
#include "tests/e2e/ConformancePhrases.h"
#include "tests/e2e/ConformanceSession.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

// The audio set-ups hosts create: every common rate and awkward block sizes, blocks shorter than
// announced, resets and re-preparation with notes held, offline rendering and bypass.
namespace
{
using conformance::CaseScope;
using conformance::Session;

constexpr const char* area = "AudioSetup";

TEST (ConformanceAudioSetup, EveryRateWithEveryBlockSize)
{
    // Six rates times seven block sizes make 42 cases. Each rate's session is prepared again for
    // each size, so every case also follows a change from the one before.
    for (const double rate : { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        Session session (rate, 512);
        ASSERT_TRUE (session.isLoaded());
        for (const int blockSize : { 1, 2, 17, 64, 256, 511, 4096 })
        {
            const auto what = std::to_string ((int) rate) + " Hz, blocks of " + std::to_string (blockSize);
            CaseScope scope (area, what);
            session.prepare (rate, blockSize);
            // Half a second of audio: at 44100 Hz, 22050 samples played in blocks of the size
            // under test.
            const auto length = (int) (rate * 0.5);
            session.play (conformance::chord (length / 2), length, blockSize);
            const auto record = session.takeRecord();
            Session::expectClean (record, what);
            EXPECT_GT (record.peak, 0.001f) << what << ": the chord did not sound";
        }
    }
}

TEST (ConformanceAudioSetup, BlocksShorterThanPreparedAndEmptyOnes)
{
    CaseScope scope (area, "prepared for 512, sent fewer and none");
    Session session (48000.0, 512);
    ASSERT_TRUE (session.isLoaded());
    // One 512-sample block carries the chord. Then 20 rounds of these 12 sizes follow: 240 blocks,
    // 80 of them empty, 1902 samples per round.
    session.process (512, conformance::chord (-1));

    const int sizes[] = { 512, 0, 1, 100, 0, 511, 7, 0, 0, 256, 3, 512 };
    for (int round = 0; round < 20; ++round)
        for (const int size : sizes)
            session.process (size);

    const auto record = session.takeRecord();
    Session::expectClean (record, "shorter blocks");
    EXPECT_GT (record.peak, 0.001f);
}

TEST (ConformanceAudioSetup, ResetAndPrepareAgainWhileNotesAreHeld)
{
    Session session (48000.0, 256);
    ASSERT_TRUE (session.isLoaded());
    // The same buffer is played before and after each change.
    const auto held = conformance::chord (-1);

    struct Step
    {
        const char* what;
        std::function<void()> change;
    };
    // The steps run in one session, so each starts from what the last left: the third plays blocks
    // of 128 after a prepare for 1024.
    const Step steps[] = {
        { "reset", [&] { session.instance().reset(); } },
        { "prepare at the same rate", [&] { session.prepare (48000.0, 256); } },
        { "prepare at another rate and size", [&] { session.prepare (96000.0, 1024); } },
        { "release and prepare", [&] { session.instance().releaseResources(); session.prepare (44100.0, 128); } },
    };

    for (const auto& step : steps)
    {
        CaseScope scope (area, step.what);
        // 20 blocks of 128 before the change and 40 after it.
        session.play (held, 128 * 20, 128);
        step.change();
        session.play (held, 128 * 40, 128); // the same notes struck again over whatever still sounds
        Session::expectClean (session.takeRecord(), step.what);
    }
}

TEST (ConformanceAudioSetup, OfflineRenderingSoundsAsRealTimeDoes)
{
    CaseScope scope (area, "offline rendering");
    constexpr double rate = 44100.0;
    // One second at 44100 Hz: 86 full blocks of 512 and a last one of 68 samples.
    const auto length = (int) rate;
    const auto phrase = conformance::chord (length / 2);

    const auto renderWith = [&] (bool offline) {
        Session session (rate, 512, offline);
        juce::AudioBuffer<float> out (2, length);
        if (! session.isLoaded())
            return out;
        for (int start = 0; start < length; start += 512)
        {
            juce::MidiBuffer slice;
            // The events are shifted by -start, so their positions count from the start of the
            // block.
            slice.addEvents (phrase, start, 512, -start);
            // jmin trims the last block to 68 samples.
            session.process (juce::jmin (512, length - start), slice);
            for (int channel = 0; channel < 2; ++channel)
                out.copyFrom (channel, start, session.lastBlock(), channel, 0, juce::jmin (512, length - start));
        }
        Session::expectClean (session.takeRecord(), offline ? "offline" : "real time");
        return out;
    };

    const auto offline = renderWith (true);
    const auto realTime = renderWith (false);
    EXPECT_GT (offline.getMagnitude (0, length), 0.001f);
    // Exact equality sample by sample: the offline flag may not change a single bit of the output.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < length; ++i)
            ASSERT_EQ (offline.getSample (channel, i), realTime.getSample (channel, i)) << "sample " << i;
}

// The host's transport as a synced drift reads it: sane tempos, absurd ones and none at all.
class HostClock : public juce::AudioPlayHead
{
public:
    // An empty optional leaves the bpm unset, as with a host that has no tempo to give.
    explicit HostClock (std::optional<double> tempoToReport) : tempo (tempoToReport) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setTimeInSamples (samples);
        position.setIsPlaying (true);
        if (tempo)
            position.setBpm (*tempo);
        // It is mutable because getPosition is const; the time moves 256 samples per call,
        // whatever size the block is.
        samples += 256;
        return position;
    }

private:
    std::optional<double> tempo;
    mutable juce::int64 samples = 0;
};

TEST (ConformanceAudioSetup, SyncedDriftWithAnyTempoTheHostReports)
{
    struct Case
    {
        const char* name;
        bool hasPlayHead;
        std::optional<double> tempo;
    };
    // Ten cases run from sane tempos to 0, negative, 1e9, infinite and NaN.
    const Case cases[] = {
        { "no play head", false, std::nullopt },
        { "a play head without a tempo", true, std::nullopt },
        { "120 bpm", true, 120.0 },
        { "20 bpm", true, 20.0 },
        { "999 bpm", true, 999.0 },
        { "0 bpm", true, 0.0 },
        { "negative tempo", true, -90.0 },
        { "a billion bpm", true, 1.0e9 },
        { "infinite tempo", true, std::numeric_limits<double>::infinity() },
        { "tempo not a number", true, std::numeric_limits<double>::quiet_NaN() },
    };

    for (const auto& c : cases)
    {
        CaseScope scope (area, c.name);
        // A fresh session per case, so that a tempo from one case cannot carry into the next.
        Session session (48000.0, 256);
        ASSERT_TRUE (session.isLoaded());
        HostClock clock (c.tempo);
        session.instance().setPlayHead (c.hasPlayHead ? &clock : nullptr);
        // Both drifts synced to the fastest division, where a wild tempo would show soonest.
        for (const char* id : { "drift_sync", "fdrift_sync" })
            session.automate (*session.parameter (id), 1.0f / 17.0f);
        session.play (conformance::chord (256 * 30), 256 * 40, 256);
        const auto record = session.takeRecord();
        Session::expectClean (record, c.name);
        EXPECT_GT (record.peak, 0.001f) << c.name;
        // clock is declared after session, so it is destroyed first; the instance drops its
        // pointer before that happens.
        session.instance().setPlayHead (nullptr);
    }
}

TEST (ConformanceAudioSetup, BypassOnAndOffWhileNotesRing)
{
    CaseScope scope (area, "bypass while notes ring");
    Session session (48000.0, 256);
    ASSERT_TRUE (session.isLoaded());

    // The chord is struck once, then four rounds of 10 plain blocks and 10 bypassed ones (third
    // argument true).
    session.process (256, conformance::chord (-1));
    for (int round = 0; round < 4; ++round)
    {
        for (int i = 0; i < 10; ++i)
            session.process (256);
        // Only channel 0 of the last block is measured.
        EXPECT_GT (session.lastBlock().getMagnitude (0, 256), 0.0001f) << "round " << round << ": silent after bypass";

        for (int i = 0; i < 10; ++i)
            session.process (256, {}, true);
        // Bypassed output must be exactly zero.
        EXPECT_EQ (session.lastBlock().getMagnitude (0, 256), 0.0f) << "round " << round << ": sound while bypassed";
    }
    Session::expectClean (session.takeRecord(), "bypass");
}
} // namespace
