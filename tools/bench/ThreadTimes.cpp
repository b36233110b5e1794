/*
 * Reads each thread's CPU time from the stat file under /proc/self/task, turning clock ticks into
 * seconds. threadTimesSince takes a fresh reading and subtracts the earlier one thread by thread,
 * so two readings bracket a stretch of work.
 */
#include "tools/bench/ThreadTimes.h"

#include <juce_core/juce_core.h>

#include <unistd.h>

namespace bench
{
std::map<int, ThreadTime> threadTimes()
{
    std::map<int, ThreadTime> times;
    // Ticks per second from sysconf; at 100, 250 ticks is 2.5 s.
    const auto ticksPerSecond = (double) sysconf (_SC_CLK_TCK);
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*",
                                                            juce::File::findDirectories))
    {
        // "tid (name) state ..." with user and system time, in clock ticks, as the 14th and 15th fields.
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        // The last ')' ends the name even when the name itself holds ')' or spaces.
        const auto close = stat.lastIndexOfChar (')');
        if (close < 0)
            continue;
        // Tokens start at the state, the 3rd field, so the 14th and 15th fields land at indexes 11
        // and 12.
        const auto fields = juce::StringArray::fromTokens (stat.substring (close + 2), " ", "");
        // Fewer than 13 tokens means fields[12] is missing; the thread is skipped.
        if (fields.size() < 13)
            continue;
        ThreadTime time;
        time.name = stat.substring (stat.indexOfChar ('(') + 1, close).toStdString();
        time.seconds = (fields[11].getLargeIntValue() + fields[12].getLargeIntValue()) / ticksPerSecond;
        // Each task directory is named by its thread id.
        times[entry.getFile().getFileName().getIntValue()] = time;
    }
    return times;
}

std::map<int, ThreadTime> threadTimesSince (const std::map<int, ThreadTime>& earlier)
{
    auto times = threadTimes();
    for (auto& [id, time] : times)
        if (const auto before = earlier.find (id); before != earlier.end())
            time.seconds -= before->second.seconds;
    return times;
}
} // namespace bench
