#pragma once

#include <cstdio>
#include <cstdlib>

// What a fuzzer checks beyond the sanitizers: a broken promise aborts, which libFuzzer reports as
// a crash and keeps the input that caused it.
namespace fuzz
{
inline void require (bool condition, const char* broken)
{
    if (! condition)
    {
        std::fprintf (stderr, "fuzz check failed: %s\n", broken);
        std::abort();
    }
}
} // namespace fuzz
