#pragma once
// Heap blocks asked for on the calling thread while counting is on: this test program replaces the
// global operator new (HeapCount.cpp). Not counted under AddressSanitizer, which keeps its own.

namespace heap {
/// False where the count is not kept (the sanitizer's allocator stays in place).
bool Counts();
/// Switches counting on or off for the calling thread.
void Count(bool on);
/// Blocks counted on the calling thread so far.
long Blocks();
}  // namespace heap
