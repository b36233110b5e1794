#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

// The one way the tests wait: for a condition, never for a length of time. Each wait returns as
// soon as its condition holds, so how long the work takes (a build with sanitizers, a loaded
// machine with two cores) only changes how long the test runs, not whether it passes. A wait
// gives up only at the ceiling, so that a real hang fails with the test's own message rather than
// with the test runner's time-out.
namespace testsupport
{
/** The ceiling of every wait. The slowest thing a test waits for is the one-time render of the
    frozen sources, about 11 s in the sanitizer build on an idle machine. On two cores with as
    many busy programs beside the tests, the loader thread that renders gets an eighth of a core
    beside the open editor and the audio thread, and the render takes minutes. Five minutes is far
    above that, and far below the 30 minutes after which CTest stops a test (tests/CMakeLists.txt),
    so that a test that hangs in one wait fails with its own message; one that hangs in several
    ends at that limit, failed as well. */
constexpr int waitCeilingMilliseconds = 300 * 1000;

/** Runs the message loop until the condition holds; false when it has not held by the ceiling.
    Message thread only. */
[[nodiscard]] bool waitUntil (const std::function<bool()>& condition);

/** Checks the condition every pollMilliseconds without running the message loop, for a thread
    other than the message thread, or a condition that is costly to check; false when it has not
    held by the ceiling. Any thread. */
[[nodiscard]] bool pollUntil (const std::function<bool()>& condition, int pollMilliseconds = 1);

/** Runs the message loop until every message posted before the call has been delivered, and the
    messages those post as they run. Message thread only. */
[[nodiscard]] bool deliverPostedMessages();

/** The rounds of a timer of its own, running from construction to destruction. JUCE's timer
    thread counts every timer down alike and fires those due in order, so once it has counted two
    rounds more than at some moment, every timer of this process with the same or a shorter period
    has fired since that moment. Made and destroyed on the message thread, which must serve the
    timers meanwhile; read from any thread. */
class TimerRounds : private juce::Timer
{
public:
    explicit TimerRounds (int periodMilliseconds);
    ~TimerRounds() override;

    int count() const noexcept { return rounds.load(); }

private:
    void timerCallback() override { ++rounds; }

    std::atomic<int> rounds { 0 };
};

/** Runs the message loop until every timer of this process with a period of at most this many
    milliseconds has fired at least once. Message thread only. */
[[nodiscard]] bool letTimersFire (int longestPeriodMilliseconds);
} // namespace testsupport
