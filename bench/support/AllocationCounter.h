#pragma once
// Counts heap allocations of the whole process: bench_support replaces the global operator new, so
// every benchmark binary can read how many allocations a stretch of work made.

#include <atomic>

namespace bench {
extern std::atomic<long> allocations;
/// While true, each allocation writes its call stack to stderr (as binary+offset, for addr2line).
extern std::atomic<bool> traceAllocations;
}
