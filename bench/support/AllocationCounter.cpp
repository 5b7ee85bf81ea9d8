/*
 * Replaces the global allocation operators with malloc and free, adding one to a shared counter
 * per request and, while tracing is on, writing the caller's stack to stderr.
 */
#include "AllocationCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

namespace bench {
std::atomic<long> allocations{0};
std::atomic<bool> traceAllocations{false};
}

namespace {
void Trace() {
    // backtrace can itself allocate on first use, which would come back through operator new into
    // this function; the per-thread flag ends that recursion.
    static thread_local bool inside = false;
    if (inside) return;
    inside = true;
    void* frames[24];
    const int n = backtrace(frames, 24);
    backtrace_symbols_fd(frames, n, 2);
    const char end[] = "--\n";
    (void)!write(2, end, sizeof end - 1);
    inside = false;
}
}  // namespace

// Out of line in their own file, so the compiler never sees new and free meet in one function.
void* operator new(std::size_t n) {
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (bench::traceAllocations.load(std::memory_order_relaxed)) Trace();
    // malloc(0) may return null, which would read as failure here, so a zero-byte request takes
    // one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
