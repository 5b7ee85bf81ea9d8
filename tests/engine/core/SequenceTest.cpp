/*
 * Checks work that is spread over frames: coroutine sequences that pause with Wait, and delayed
 * calls made with Invoke. Both belong to a component and advance with scaled time as frames are
 * run, so the tests step the engine in 0.1 s frames and look at what has happened after each
 * stretch. Further tests cover what drops pending work and the order in which due work runs.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using engine::Engine;
using engine::Sequence;
using engine::Wait;

namespace {

struct Waiter : engine::Component {
    std::vector<std::string> log;
    Sequence Run() {
        log.push_back("begin");
        co_await Wait(1.0f);
        log.push_back("after 1s");
        co_await Wait(0.5f);
        log.push_back("after 1.5s");
    }
};

void Frames(Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.Frame(0.1f);
}

TEST(Sequences, RunAtOnceThenResumeInScaledTime) {
    Engine e;
    auto& w = e.CreateObject("W").Add<Waiter>();
    // The body runs up to its first Wait inside this call, so "begin" is logged before any frame.
    w.StartSequence(w.Run());
    EXPECT_EQ(w.log, (std::vector<std::string>{"begin"}));
    Frames(e, 9);
    EXPECT_EQ(w.log.size(), 1u);
    Frames(e, 1);  // t = 1.0
    EXPECT_EQ(w.log.back(), "after 1s");
    e.time.timeScale = 0;
    Frames(e, 50);
    EXPECT_EQ(w.log.size(), 2u) << "a frozen game must not advance sequences";
    e.time.timeScale = 1;
    Frames(e, 5);
    EXPECT_EQ(w.log.back(), "after 1.5s");
}

TEST(Sequences, DelayedCallsStandStillAtZeroScale) {
    Engine e;
    auto& w = e.CreateObject("W").Add<Waiter>();
    int calls = 0;
    w.Invoke(0.25f, [&] { ++calls; });
    // 0.2 s have passed and the call is due at 0.25 s, so a single further frame at normal scale
    // sets it off. The frozen frames in between must not count.
    Frames(e, 2);
    e.time.timeScale = 0;
    Frames(e, 20);
    EXPECT_EQ(calls, 0);
    e.time.timeScale = 1;
    Frames(e, 1);
    EXPECT_EQ(calls, 1);
    Frames(e, 10);
    EXPECT_EQ(calls, 1);
}

struct StopCase {
    const char* name;
    std::function<void(Engine&, engine::Object&)> stop;
};

class SequenceStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(SequenceStops, DroppedWithTheirObject) {
    Engine e;
    engine::Object& o = e.CreateObject("W");
    auto& w = o.Add<Waiter>();
    int calls = 0;
    w.StartSequence(w.Run());
    w.Invoke(0.5f, [&] { ++calls; });
    // At 0.2 s both the sequence's first wait and the delayed call are still pending, so the stop
    // has real work to drop.
    Frames(e, 2);
    GetParam().stop(e, o);
    Frames(e, 30);
    EXPECT_EQ(calls, 0);
    // Being silent is not enough: the entries must have left the scheduler, not just be skipped.
    EXPECT_EQ(e.scheduler.pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, SequenceStops,
                         ::testing::Values(StopCase{"Destroyed", [](Engine& e, engine::Object& o) { e.Destroy(o); }},
                                           StopCase{"Deactivated", [](Engine&, engine::Object& o) { o.SetActive(false); }},
                                           StopCase{"ParentDeactivated",
                                                    [](Engine& e, engine::Object& o) {
                                                        engine::Object& p = e.CreateObject("P");
                                                        // The object's own active flag stays on; it goes
                                                        // inactive through its new parent alone.
                                                        o.SetParent(&p);
                                                        p.SetActive(false);
                                                    }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Sequences, DisablingTheComponentAloneKeepsThemRunning) {
    Engine e;
    auto& w = e.CreateObject("W").Add<Waiter>();
    w.StartSequence(w.Run());
    w.SetEnabled(false);
    // 1.6 s, just past both waits. Only the object's activity matters to a sequence, not the
    // component's enabled flag.
    Frames(e, 16);
    EXPECT_EQ(w.log.back(), "after 1.5s");
}

TEST(Sequences, DueWorkRunsInDueOrder) {
    Engine e;
    auto& w = e.CreateObject("W").Add<Waiter>();
    std::string order;
    w.Invoke(0.25f, [&] { order += "b"; });
    w.Invoke(0.05f, [&] { order += "a"; });
    w.Invoke(0.25f, [&] { order += "c"; });
    // "a" runs in the first frame. "b" and "c" fall due together in the third and keep the order
    // they were scheduled in.
    Frames(e, 3);
    EXPECT_EQ(order, "abc");
}

TEST(Sequences, WorkScheduledWhileRunningWaitsForTheNextFrame) {
    Engine e;
    auto& w = e.CreateObject("W").Add<Waiter>();
    int depth = 0;
    // Captured by reference so that the function can schedule itself again; the variable has to
    // outlive the frames below.
    std::function<void()> again = [&] { ++depth; w.Invoke(0, again); };
    w.Invoke(0, again);
    // With a delay of zero the new call is due at once. If it ran in the same pass, this frame
    // would never end.
    e.Frame(0.1f);
    EXPECT_EQ(depth, 1);
    e.Frame(0.1f);
    EXPECT_EQ(depth, 2);
}

}  // namespace
