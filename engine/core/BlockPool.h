#pragma once
// Heap blocks kept for reuse. What play makes and drops again and again (spawned effects, their
// objects and components, particle buffers) takes the block the last one of its size left behind, so
// steady play does not go to the heap. Blocks stay with the thread that freed them; a size class
// keeps a bounded number, the rest go back to the heap.

#include <cstddef>
#include <new>

namespace engine {

namespace blocks {
/// A block of at least `size` bytes, aligned as ::operator new aligns.
void* Take(std::size_t size);
/// Returns a block from Take of the same `size`.
void Give(void* p, std::size_t size) noexcept;
/// False where every block goes straight back to the heap (AddressSanitizer builds, so a use after
/// free is still caught).
bool Reuses();
}  // namespace blocks

/// An allocator for standard containers that draws on the kept blocks.
template <class T> struct Recycled {
    using value_type = T;
    Recycled() = default;
    template <class U> Recycled(const Recycled<U>&) {}
    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "over-aligned types need their own allocator");
        return static_cast<T*>(blocks::Take(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { blocks::Give(p, n * sizeof(T)); }
    template <class U> bool operator==(const Recycled<U>&) const { return true; }
};

}  // namespace engine
