/*
 * Each awaiter reaches the scheduler through the coroutine's promise and queues the handle there,
 * so the promise's scheduler must be set before the first resume.
 */
#include "engine/core/Sequence.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"

namespace engine {

void Sequence::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("a timed sequence stopped on an exception: {}", e.what());
    } catch (...) {
        Log::Error("a timed sequence stopped on an unknown exception");
    }
}

void Wait::await_suspend(Sequence::Handle h) const {
    Scheduler* s = h.promise().scheduler;
    s->Schedule(h, s->now() + static_cast<double>(seconds));
}

void NextFrame::await_suspend(Sequence::Handle h) const {
    Scheduler* s = h.promise().scheduler;
    // Due at once, but a pass collects its entries before running them, so awaiting this inside
    // one resumes in the next.
    s->Schedule(h, s->now());
}

void WaitUntil::await_suspend(Sequence::Handle h) const { h.promise().scheduler->ScheduleWhen(h, predicate); }

}  // namespace engine
