#pragma once

#include <cstddef>

// Counts heap allocations and mutex acquisitions made by the calling thread while a scope is
// alive, to prove that real-time code does neither. Allocations are seen through the replaced
// global operator new (and malloc, where glibc lets us interpose it and no sanitizer owns it);
// locks through pthread_mutex_lock (likewise: not under sanitizers, not on Windows).
namespace testsupport
{
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    std::size_t allocations() const noexcept;
    std::size_t locks() const noexcept;

    /** False where the lock functions cannot be interposed, so locks() always reads 0. */
    static bool countsLocks() noexcept;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

private:
    std::size_t allocationsAtStart, locksAtStart;
    bool wasCounting;
};
} // namespace testsupport
