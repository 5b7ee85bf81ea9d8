#include "tests/support/heap/HeapCount.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define SPRINGLINE_COUNT_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SPRINGLINE_COUNT_HEAP 0
#endif
#endif
#ifndef SPRINGLINE_COUNT_HEAP
#define SPRINGLINE_COUNT_HEAP 1
#endif

namespace {
thread_local bool counting = false;
thread_local long blocks = 0;
}  // namespace

namespace heap {
bool Counts() { return SPRINGLINE_COUNT_HEAP; }
void Count(bool on) { counting = on; }
long Blocks() { return blocks; }
}  // namespace heap

#if SPRINGLINE_COUNT_HEAP
// Out of line in a file of their own, so the compiler never sees new and free meet in one function.
// Every other form of new and delete the library has leads to these two.
void* operator new(std::size_t n) {
    if (counting) ++blocks;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void* operator new[](std::size_t n) { return ::operator new(n); }
void operator delete[](void* p) noexcept { ::operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { ::operator delete(p); }
#endif
