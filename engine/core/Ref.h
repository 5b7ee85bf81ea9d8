#pragma once
// Weak references to objects and components: a Ref reads as empty once its target is destroyed,
// so a stale pointer can never be followed.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace engine {

/// Shared liveness record of one Trackable; outlives its target while Refs hold it.
struct Liveness {
    uint32_t refs = 1;  // the target's own hold plus one per Ref
    bool alive = true;
    // From a free list of released records: every object and component made in play (a spawned
    // copy, an effect) takes one, so reuse keeps those off the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;
};

/// Base of everything a Ref can point at (Object, Component).
class Trackable {
public:
    Trackable() : life_(new Liveness) {}
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() { MarkDead(); Release(life_); }

    /// False once the target has been destroyed (it may still be in memory until the frame ends).
    bool IsAlive() const { return life_->alive; }

    Liveness* liveness() const { return life_; }
    static void Retain(Liveness* l) { if (l) ++l->refs; }
    /// Out of line: inlined, GCC 12 takes two releases of one shared record for a use after free.
    static void Release(Liveness* l);

protected:
    void MarkDead() { life_->alive = false; }

private:
    Liveness* life_;
};

/// A weak pointer to a Trackable of type T. Copying is cheap (a non-atomic count).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) { Reset(other.Get()); }
    Ref(const Ref& o) : ptr_(o.ptr_), life_(o.life_) { Trackable::Retain(life_); }
    Ref(Ref&& o) noexcept : ptr_(o.ptr_), life_(o.life_) { o.ptr_ = nullptr; o.life_ = nullptr; }
    Ref& operator=(const Ref& o) { if (this != &o) { Ref copy(o); Swap(copy); } return *this; }
    Ref& operator=(Ref&& o) noexcept { Ref moved(std::move(o)); Swap(moved); return *this; }
    Ref& operator=(T* target) { Reset(target); return *this; }
    Ref& operator=(std::nullptr_t) { Reset(nullptr); return *this; }
    ~Ref() { Trackable::Release(life_); }

    /// The target, or nullptr when empty or destroyed.
    T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

    void Reset(T* target) {
        Liveness* l = target ? static_cast<const Trackable*>(target)->liveness() : nullptr;
        Trackable::Retain(l);
        Trackable::Release(life_);
        ptr_ = target;
        life_ = l;
    }

private:
    void Swap(Ref& o) { std::swap(ptr_, o.ptr_); std::swap(life_, o.life_); }
    T* ptr_ = nullptr;
    Liveness* life_ = nullptr;
};

}  // namespace engine
