/*
 * Replaces the global operator new and delete forms so that each allocation a thread makes while
 * counting adds to that thread's tally. Where glibc allows it, it also interposes malloc, calloc,
 * realloc and pthread_mutex_lock, so C allocations and mutex acquisitions are counted too. An
 * AllocationCounter switches counting on for its lifetime and reports how much the thread_local
 * tallies have grown since it was made.
 */
#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

// glibc lets the executable interpose malloc and pthread_mutex_lock, unless a sanitizer owns
// them; Windows' C library and critical sections cannot be interposed.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(_WIN32)
 #define SELVINT_INTERPOSES_LIBC 0
#else
 #define SELVINT_INTERPOSES_LIBC 1
 #include <dlfcn.h>
 #include <pthread.h>
#endif

namespace
{
// Thread-local, so allocations made on other threads never reach this thread's tallies.
thread_local bool counting = false;
thread_local std::size_t allocationCount = 0;
thread_local std::size_t lockCount = 0;

void noteAllocation() noexcept
{
    if (counting)
        ++allocationCount;
}

void* allocate (std::size_t size)
{
    if (! SELVINT_INTERPOSES_LIBC) // otherwise the interposed malloc below counts it
        noteAllocation();
    // Zero becomes one byte, because operator new must return a unique non-null pointer and
    // malloc(0) may return null, which would throw here.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    // Counted here in every build, since none of the interposed functions below is posix_memalign
    // or _aligned_malloc.
    noteAllocation();
   #if defined(_WIN32)
    if (auto* p = _aligned_malloc (size == 0 ? 1 : size, (std::size_t) alignment))
        return p;
   #else
    void* p = nullptr;
    if (posix_memalign (&p, (std::size_t) alignment, size == 0 ? 1 : size) == 0)
        return p;
   #endif
    throw std::bad_alloc();
}

// Each aligned block goes back through the free that matches the function that allocated it.
void freeAligned (void* p) noexcept
{
   #if defined(_WIN32)
    _aligned_free (p);
   #else
    std::free (p);
   #endif
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { freeAligned (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { freeAligned (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { freeAligned (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { freeAligned (p); }

#if SELVINT_INTERPOSES_LIBC
// juce::HeapBlock and C code allocate with malloc directly; glibc lets the executable interpose it.
extern "C"
{
// glibc's own entry points, so the replacements below reach the real allocator rather than calling
// themselves.
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);

void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    // Each realloc counts as one allocation, whether it grows, shrinks or moves the block.
    noteAllocation();
    return __libc_realloc (p, size);
}

int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using LockFunction = int (*) (pthread_mutex_t*);
    // Looked up once, on the first lock, as the next definition after this one.
    static const auto realLock = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    if (counting)
        ++lockCount;
    return realLock (mutex);
}
}
#endif

namespace testsupport
{
// Snapshots both tallies, so 7 allocations before construction and 10 later read as 3.
AllocationCounter::AllocationCounter() noexcept
    : allocationsAtStart (allocationCount), locksAtStart (lockCount), wasCounting (counting)
{
    counting = true;
}

// Restores the flag it found, so the end of a nested counter leaves the outer one counting.
AllocationCounter::~AllocationCounter() { counting = wasCounting; }

std::size_t AllocationCounter::allocations() const noexcept { return allocationCount - allocationsAtStart; }
std::size_t AllocationCounter::locks() const noexcept { return lockCount - locksAtStart; }
bool AllocationCounter::countsLocks() noexcept { return SELVINT_INTERPOSES_LIBC; }
} // namespace testsupport
