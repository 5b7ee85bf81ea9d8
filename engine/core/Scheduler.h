#pragma once
// Due-time queue for sequences, delayed calls and delayed destroys, all in scaled time.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {

class Component;
class Object;

class Scheduler {
public:
    ~Scheduler();

    /// Suspended coroutine `h` of `owner` resumes when the clock reaches `due`.
    void Schedule(Sequence::Handle h, double due);
    /// Coroutine `h` resumes in the first phase where `predicate()` is true.
    void ScheduleWhen(Sequence::Handle h, std::function<bool()> predicate);
    /// `fn` runs once when the clock reaches `due`, unless `owner` is gone or was stopped by then.
    void Call(Component* owner, double due, std::function<void()> fn);
    /// A call with no owner (delayed destroys); skipped when `guard` is no longer alive.
    void Call(Trackable* guard, double due, std::function<void()> fn);
    /// Drops (and destroys) everything owned by `owner`.
    void StopAll(const Component* owner);

    /// Runs every entry due at `now`, in due order (ties in scheduling order). Entries added while
    /// this runs wait for the next call.
    void RunDue(double now);
    /// Current clock, read by the awaiters; the engine keeps it at Time::time.
    double now() const { return now_; }
    void SetClock(double now) { now_ = now; }
    size_t pending() const { return entries_.size(); }

private:
    struct Entry {
        double due;
        uint64_t order;
        Sequence::Handle coroutine;
        std::function<void()> call;
        std::function<bool()> predicate;
        const Component* owner;
        Ref<Trackable> guard;
    };
    static bool Later(const Entry& a, const Entry& b);
    void Push(Entry e);
    void DestroyEntry(Entry& e);

    std::vector<Entry> entries_;  // a min-heap on (due, order)
    std::vector<Entry> waiting_;  // predicate entries, polled each pass
    std::vector<Entry> ready_;
    uint64_t nextOrder_ = 0;
    double now_ = 0;
};

}  // namespace engine
