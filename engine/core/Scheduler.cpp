#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace engine {

Scheduler::~Scheduler() {
    for (auto& e : entries_) DestroyEntry(e);
    for (auto& e : waiting_) DestroyEntry(e);
    for (auto& e : ready_) DestroyEntry(e);
}

bool Scheduler::Later(const Entry& a, const Entry& b) {
    return a.due != b.due ? a.due > b.due : a.order > b.order;
}

void Scheduler::Push(Entry e) {
    e.order = nextOrder_++;
    entries_.push_back(std::move(e));
    std::push_heap(entries_.begin(), entries_.end(), Later);
}

void Scheduler::DestroyEntry(Entry& e) {
    if (e.coroutine) e.coroutine.destroy();
    e.coroutine = {};
    e.call = nullptr;
    e.predicate = nullptr;
}

void Scheduler::Schedule(Sequence::Handle h, double due) {
    Component* owner = h.promise().owner;
    Push(Entry{due, 0, h, nullptr, nullptr, owner, Ref<Trackable>(owner)});
}

void Scheduler::ScheduleWhen(Sequence::Handle h, std::function<bool()> predicate) {
    Component* owner = h.promise().owner;
    waiting_.push_back(Entry{0, nextOrder_++, h, nullptr, std::move(predicate), owner, Ref<Trackable>(owner)});
}

void Scheduler::Call(Component* owner, double due, std::function<void()> fn) {
    Push(Entry{due, 0, {}, std::move(fn), nullptr, owner, Ref<Trackable>(owner)});
}

void Scheduler::Call(Trackable* guard, double due, std::function<void()> fn) {
    Push(Entry{due, 0, {}, std::move(fn), nullptr, nullptr, Ref<Trackable>(guard)});
}

void Scheduler::StopAll(const Component* owner) {
    auto drop = [&](std::vector<Entry>& list) {
        size_t kept = 0;
        bool removed = false;
        for (auto& e : list) {
            if (e.owner == owner) {
                DestroyEntry(e);
                removed = true;
            } else {
                if (&list[kept] != &e) list[kept] = std::move(e);
                ++kept;
            }
        }
        list.resize(kept);
        return removed;
    };
    if (drop(entries_)) std::make_heap(entries_.begin(), entries_.end(), Later);
    drop(waiting_);
    // Entries already taken out for this pass are emptied in place; the pass skips them.
    for (auto& e : ready_)
        if (e.owner == owner) DestroyEntry(e), e.guard = nullptr;
}

void Scheduler::RunDue(double now) {
    now_ = now;
    // Take out everything due (in due order) before running any of it, so work scheduled by the
    // entries themselves waits for the next pass.
    ready_.clear();
    // Clocks are sums of frame times, so a wait that ends exactly on a frame may miss it by a rounding
    // error that depends on how long the game has run; a microsecond's slack makes it land the same.
    constexpr double kSlack = 1e-6;
    while (!entries_.empty() && entries_.front().due <= now + kSlack) {
        std::pop_heap(entries_.begin(), entries_.end(), Later);
        ready_.push_back(std::move(entries_.back()));
        entries_.pop_back();
    }
    for (size_t i = 0; i < waiting_.size();) {
        Entry& w = waiting_[i];
        if (w.guard.Get() && w.predicate && w.predicate()) {
            ready_.push_back(std::move(w));
            waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (size_t i = 0; i < ready_.size(); ++i) {
        // Move out first: running an entry may stop others (which edits ready_ in place) or push more.
        Entry e = std::move(ready_[i]);
        ready_[i].coroutine = {};
        if (!e.guard.Get()) {
            DestroyEntry(e);
            continue;
        }
        if (e.coroutine) {
            auto h = e.coroutine;
            e.coroutine = {};
            h.resume();  // a coroutine that finishes frees itself (final_suspend never suspends)
        } else if (e.call) {
            e.call();
        }
    }
    ready_.clear();
}

}  // namespace engine
