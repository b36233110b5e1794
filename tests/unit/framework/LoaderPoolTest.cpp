/*
 * Checks that loaderPool always returns the same single-threaded pool, and that 40 queued jobs
 * each run alone and finish in submission order. Each job raises an atomic running count to detect
 * overlap, sleeps to widen any overlap window, and records its index under a mutex. The last job
 * signals the event the test waits on.
 */
#include "framework/LoaderPool.h"

#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace
{
TEST (LoaderPool, RunsEveryJobOneAtATimeInSubmissionOrder)
{
    auto& pool = ambient::loaderPool();
    EXPECT_EQ (&pool, &ambient::loaderPool());
    EXPECT_EQ (pool.getNumThreads(), 1);

    std::atomic<int> running { 0 };
    std::atomic<bool> overlapped { false };
    std::mutex lock;
    std::vector<int> order;
    juce::WaitableEvent done;

    // Jobs as two processor instances would submit them, interleaved.
    constexpr int jobs = 40;
    for (int i = 0; i < jobs; ++i)
    {
        pool.addJob ([&, i]
        {
            if (running.fetch_add (1) != 0)
                overlapped = true;
            juce::Thread::sleep (1);
            {
                const std::lock_guard<std::mutex> guard (lock);
                order.push_back (i);
            }
            running.fetch_sub (1);
            if (i == jobs - 1)
                done.signal();
        });
    }

    // The wait is bounded by the shared ceiling, so a stuck pool fails the test instead of hanging
    // it.
    ASSERT_TRUE (done.wait (testsupport::waitCeilingMilliseconds));
    EXPECT_FALSE (overlapped);
    std::vector<int> expected (jobs);
    for (int i = 0; i < jobs; ++i)
        expected[(size_t) i] = i;
    const std::lock_guard<std::mutex> guard (lock);
    EXPECT_EQ (order, expected);
}

} // namespace
