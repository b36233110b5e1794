#pragma once

#include <functional>
#include <string>

// A tiny registry of benchmarks: each prints its own figures. `bench` runs them all, or those
// whose names contain the first command-line argument.
namespace bench
{
using Function = std::function<void()>;

bool add (const std::string& name, Function function);

/** CPU seconds used by this process so far. */
double cpuSeconds();

/** CPU seconds used by the calling thread so far: no other thread's work (the loader's, say)
    counts. */
double threadCpuSeconds();

/** Prints one figure line: name, value and unit. */
void report (const std::string& figure, double value, const std::string& unit);

/** CPU seconds per call of f, which is handed the call's index, over a number of calls. */
template <typename F>
double secondsPerRun (int runs, F&& f)
{
    const auto start = cpuSeconds();
    for (int i = 0; i < runs; ++i)
        f (i);
    return (cpuSeconds() - start) / runs;
}
} // namespace bench

#define BENCH_CONCAT2(a, b) a##b
#define BENCH_CONCAT(a, b) BENCH_CONCAT2 (a, b)
#define BENCH(name)                                                                           \
    static void BENCH_CONCAT (benchBody, __LINE__)();                                         \
    static const bool BENCH_CONCAT (benchAdded, __LINE__) =                                   \
        ::bench::add (name, &BENCH_CONCAT (benchBody, __LINE__));                             \
    static void BENCH_CONCAT (benchBody, __LINE__)()
