#include "tests/support/WaitUntil.h"

#include <memory>

namespace testsupport
{
namespace
{
// Checks, and between checks passes at least the given time, and at least as long as the last
// check took: a costly check (a picture read from the X server, say) then takes at most half of
// the thread, and leaves the machine to the work it waits for.
bool checkUntil (const std::function<bool()>& condition, int leastMilliseconds,
                 const std::function<void (int milliseconds)>& passTime)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) waitCeilingMilliseconds;
    for (;;)
    {
        const auto checkStart = juce::Time::getMillisecondCounter();
        if (condition())
            return true;
        const auto now = juce::Time::getMillisecondCounter();
        if (now >= deadline)
            return false;
        passTime (juce::jmax (leastMilliseconds, (int) (now - checkStart)));
    }
}
} // namespace

bool waitUntil (const std::function<bool()>& condition)
{
    return checkUntil (condition, 5, [] (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); });
}

bool pollUntil (const std::function<bool()>& condition, int pollMilliseconds)
{
    return checkUntil (condition, pollMilliseconds, [] (int milliseconds) { juce::Thread::sleep (milliseconds); });
}

bool deliverPostedMessages()
{
    // The message queue is first in, first out; a message that an earlier one posts as it runs
    // comes after this marker, so a second marker, posted once the first has come, follows it.
    for (int round = 0; round < 2; ++round)
    {
        auto delivered = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([delivered] { *delivered = true; });
        if (! waitUntil ([delivered] { return *delivered; }))
            return false;
    }
    return true;
}

TimerRounds::TimerRounds (int periodMilliseconds)
{
    startTimer (juce::jmax (1, periodMilliseconds));
}

TimerRounds::~TimerRounds()
{
    stopTimer();
}

bool letTimersFire (int longestPeriodMilliseconds)
{
    const TimerRounds rounds (longestPeriodMilliseconds);
    return waitUntil ([&rounds] { return rounds.count() >= 2; });
}
} // namespace testsupport
