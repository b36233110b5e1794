/*
 * Keeps the benchmark registry and the timing and print helpers, and runs the registered
 * benchmarks in name order, skipping any whose name lacks the filter.
 */
#include "tools/bench/Bench.h"
#include "tools/xdisplay/QuietXErrors.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <ctime>
#include <cstdio>
#include <map>

namespace bench
{
namespace
{
std::map<std::string, Function>& registry()
{
    // Built on first use, so BENCH registrations made by other files' static initialisers find it
    // ready whatever their order.
    static std::map<std::string, Function> benches;
    return benches;
}
} // namespace

bool add (const std::string& name, Function function)
{
    // A second add under the same name replaces the first.
    registry()[name] = std::move (function);
    return true;
}

double cpuSeconds()
{
    // std::clock counts the whole process's CPU time, so work on other threads adds to it.
    return (double) std::clock() / (double) CLOCKS_PER_SEC;
}

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

void report (const std::string& figure, double value, const std::string& unit)
{
    std::printf ("  %-60s %12.3f %s\n", figure.c_str(), value, unit.c_str());
    // Flushed so each figure shows as soon as it is measured, even when output is piped.
    std::fflush (stdout);
}
} // namespace bench

int main (int argc, char** argv)
{
    xdisplay::ignoreXErrors(); // the window bench opens windows, perhaps on a bare X server
    juce::ScopedJuceInitialiser_GUI juce;
    // With no argument the filter is empty, which every name contains, so all run.
    const std::string filter = argc > 1 ? argv[1] : "";

    for (auto& [name, function] : bench::registry())
    {
        if (name.find (filter) == std::string::npos)
            continue;
        std::printf ("%s\n", name.c_str());
        function();
    }
    return 0;
}
