#pragma once
// Timed sequences: C++20 coroutines that wait in scaled game time, so a sequence reads like its
// description. Start one with Component::StartSequence; it is dropped with its component's object.
//
//     Sequence Pogo::Respawn() {
//         Hide();
//         co_await Wait(2.5f);   // stands still while the time scale is 0
//         Show();
//     }

#if __has_include(<coroutine>)
#include <coroutine>
#else
// libc++ 13 (the browser build's) has coroutines only under std::experimental; Clang 14 looks for
// them in std as well, so name them there.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
#include <functional>
#include <utility>

#include "engine/core/BlockPool.h"

namespace engine {

class Component;
class Scheduler;

class Sequence {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        Component* owner = nullptr;
        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Sequences start and end all through play (a block's fade, a notice's wait): frames are reused blocks.
        static void* operator new(std::size_t size) { return blocks::Take(size); }
        static void operator delete(void* p, std::size_t size) noexcept { blocks::Give(p, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept { Reset(); handle_ = std::exchange(o.handle_, {}); return *this; }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    /// Hands the coroutine over (to the scheduler); the Sequence is empty afterwards.
    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

private:
    void Reset() { if (handle_) handle_.destroy(); handle_ = {}; }
    Handle handle_;
};

/// `co_await Wait(s)`: resume once `s` seconds of scaled time have passed (at the earliest next frame).
struct Wait {
    // A constructor, not an aggregate: Clang 14 refuses parenthesised aggregate initialisation.
    explicit Wait(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

/// `co_await NextFrame()`: resume in the next sequence phase (this frame's, when awaited before it).
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

/// `co_await WaitUntil(pred)`: resume in the first sequence phase where `pred()` is true.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
