#include "engine/core/BlockPool.h"

#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define SPRINGLINE_KEEP_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SPRINGLINE_KEEP_BLOCKS 0
#endif
#endif
#ifndef SPRINGLINE_KEEP_BLOCKS
#define SPRINGLINE_KEEP_BLOCKS 1
#endif

namespace engine::blocks {

namespace {

constexpr bool kKeep = SPRINGLINE_KEEP_BLOCKS;

// Classes: 16-byte steps up to 1 KiB, then powers of two up to 64 KiB; larger blocks are not kept.
constexpr std::size_t kStep = 16;
constexpr std::size_t kSmallLimit = 1024;
constexpr int kSmallClasses = static_cast<int>(kSmallLimit / kStep);
constexpr int kLargeClasses = 6;  // 2, 4, ... 64 KiB
constexpr int kClasses = kSmallClasses + kLargeClasses;
// Enough for a scene's worth of objects and components of one size; big blocks are fewer.
constexpr uint32_t kKeepSmall = 4096;
constexpr uint32_t kKeepLarge = 64;

// -1 for sizes beyond the largest class.
int ClassOf(std::size_t size) {
    if (size <= kSmallLimit) return size == 0 ? 0 : static_cast<int>((size - 1) / kStep);
    std::size_t block = kSmallLimit * 2;
    for (int c = kSmallClasses; c < kClasses; ++c, block *= 2)
        if (size <= block) return c;
    return -1;
}

std::size_t BlockSize(int c) {
    return c < kSmallClasses ? static_cast<std::size_t>(c + 1) * kStep : kSmallLimit << (c - kSmallClasses + 1);
}

struct Free {
    Free* next;
};
// Plain pointers and counts: nothing to destroy at thread exit, so blocks may be given back at any
// time (an engine that outlives another thread-local, say).
thread_local Free* heads[kClasses];
thread_local uint32_t counts[kClasses];

}  // namespace

bool Reuses() { return kKeep; }

void* Take(std::size_t size) {
    const int c = kKeep ? ClassOf(size) : -1;
    if (c < 0) return ::operator new(size);
    if (Free* f = heads[c]) {
        heads[c] = f->next;
        --counts[c];
        return f;
    }
    return ::operator new(BlockSize(c));
}

void Give(void* p, std::size_t size) noexcept {
    if (!p) return;
    const int c = kKeep ? ClassOf(size) : -1;
    if (c < 0) {
        ::operator delete(p);
        return;
    }
    if (counts[c] >= (c < kSmallClasses ? kKeepSmall : kKeepLarge)) {
        ::operator delete(p);
        return;
    }
    auto* f = static_cast<Free*>(p);
    f->next = heads[c];
    heads[c] = f;
    ++counts[c];
}

}  // namespace engine::blocks
