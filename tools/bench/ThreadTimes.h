#pragma once

#include <map>
#include <string>

// CPU time per thread of this process, as the kernel counts it, for figures about one thread
// among several: the message thread beside the audio thread and a plug-in's own threads.
namespace bench
{
struct ThreadTime
{
    std::string name; // as the thread named itself, cut to 15 characters by the kernel
    double seconds = 0.0;
};

/** Every thread of the process now, by thread id; the main thread's id is the process id. */
std::map<int, ThreadTime> threadTimes();

/** The CPU seconds each thread spent between two readings, by thread id (threads of the later
    reading only; a thread that started between them counts from 0). */
std::map<int, ThreadTime> threadTimesSince (const std::map<int, ThreadTime>& earlier);
} // namespace bench
