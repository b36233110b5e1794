#include "tests/support/WaitUntil.h"

#include <memory>

namespace testsupport
{
namespace
{
bool checkUntil (const std::function<bool()>& condition, const std::function<void()>& passTime)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) waitCeilingMilliseconds;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return condition();
        passTime();
    }
    return true;
}
} // namespace

bool waitUntil (const std::function<bool()>& condition)
{
    return checkUntil (condition, [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (5); });
}

bool pollUntil (const std::function<bool()>& condition, int pollMilliseconds)
{
    return checkUntil (condition, [pollMilliseconds] { juce::Thread::sleep (pollMilliseconds); });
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
