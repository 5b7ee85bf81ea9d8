// Trigger reports: enter, stay and exit on both sides as a body crosses an area, and the exits owed
// when a collider leaves the simulation while overlapping.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "PhysicsTestWorld.h"

namespace {

using engine::Rigidbody2D;
using test::ContactLog;
using test::PhysicsWorld;
using test::Vec2;
using test::Vec3;

// A static 2x2 trigger area centred at x = 5.
engine::Object& Area(PhysicsWorld& w, const std::string& name = "Area") {
    // Spans x = 4 to 6 and y = -1 to 1. It is static because it gets no Rigidbody2D.
    engine::Object& o = w.Make(name, {5, 0});
    auto& box = o.Add<engine::BoxCollider2D>();
    box.size = {2, 2};
    box.isTrigger = true;
    return o;
}

// Entries of `log` with consecutive repeats collapsed into "Entry xN".
std::vector<std::string> Runs(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    int n = 0;
    for (size_t i = 0; i < log.size(); ++i) {
        ++n;
        // A run ends at the last entry or where the next one differs; the end test comes first so
        // log[i + 1] is not read past the end. {"E", "S", "S", "X"} becomes {"E", "S x2", "X"}.
        if (i + 1 == log.size() || log[i + 1] != log[i]) {
            out.push_back(n > 1 ? log[i] + " x" + std::to_string(n) : log[i]);
            n = 0;
        }
    }
    return out;
}

TEST(Trigger, BodyCrossingAnAreaGetsEnterStaysExitOnBothSides) {
    PhysicsWorld w;
    engine::Object& area = Area(w);
    auto& areaLog = area.Add<ContactLog>();
    Rigidbody2D& body = w.FloatingBox("Crate", {0, 0});
    auto& bodyLog = body.object().Add<ContactLog>();
    body.velocity = {5, 0};  // 0.1 per step: overlaps for about 3 / 0.1 = 30 steps
    std::vector<int> stepsInside;
    for (int step = 0; step < 200; ++step) {
        // A growing log marks a step that delivered something. Storing step numbers, and not just
        // a count, lets the checks below find a skipped step.
        const size_t before = areaLog.log.size();
        w.Step();
        if (areaLog.log.size() > before) stepsInside.push_back(step);
    }
    const auto runs = Runs(areaLog.log);
    // Stops here on a wrong count, because runs[0] and runs[2] are read next.
    ASSERT_EQ(runs.size(), 3u) << ::testing::PrintToString(runs);
    EXPECT_EQ(runs[0], "Enter:Crate");
    EXPECT_EQ(runs[2], "Exit:Crate");
    const int stays = areaLog.Count("Stay:Crate");
    // The crate is 1 wide and the area 2, so they overlap while the crate's centre goes from 3.5
    // to 6.5. The range leaves room for which step counts as the first and last touch.
    EXPECT_GE(stays, 28);
    EXPECT_LE(stays, 31);
    EXPECT_EQ(static_cast<int>(stepsInside.size()), stays + 2) << "one report per step, every step";
    // If the first report came at step 35 and the last at 65, the span is 31; fewer recorded steps
    // than that would mean a silent one in between.
    EXPECT_EQ(stepsInside.back() - stepsInside.front() + 1, stays + 2) << "without gaps";
    EXPECT_EQ(Runs(bodyLog.log), (std::vector<std::string>{"Enter:Area", "Stay:Area x" + std::to_string(stays), "Exit:Area"}));
    EXPECT_TRUE(body.velocity == Vec2(5, 0)) << "a trigger does not push";
}

TEST(Trigger, EachColliderOfACompoundBodyEntersOnItsOwn) {
    PhysicsWorld w;
    engine::Object& area = Area(w);
    auto& areaLog = area.Add<ContactLog>();
    engine::Object& pogo = w.Make("Pogo", {0, 0});
    Rigidbody2D& rb = pogo.Add<Rigidbody2D>();
    rb.gravityScale = 0;
    rb.velocity = {5, 0};
    auto& pogoLog = pogo.Add<ContactLog>();
    // Foot and Tank have no body of their own and move with Pogo's. Foot covers y = -0.75 to -0.25
    // and Tank 0.25 to 0.75, so both pass through the area. The area's log names the collider's
    // own object, while Pogo's log, on an object without a collider, gets the reports of both.
    w.Make("Foot", {0, -0.5f}, &pogo).Add<engine::CircleCollider2D>().radius = 0.25f;
    w.Make("Tank", {0, 0.5f}, &pogo).Add<engine::BoxCollider2D>().size = {0.5f, 0.5f};
    w.Step(200);
    EXPECT_EQ(areaLog.Count("Enter:Foot"), 1);
    EXPECT_EQ(areaLog.Count("Enter:Tank"), 1);
    EXPECT_EQ(areaLog.Count("Exit:Foot"), 1);
    EXPECT_EQ(areaLog.Count("Exit:Tank"), 1);
    EXPECT_EQ(pogoLog.Count("Enter:Area"), 2) << "the body's object hears each of its colliders";
    EXPECT_EQ(pogoLog.Count("Exit:Area"), 2);
}

TEST(Trigger, LeavingTheSimulationWhileInsideEndsTheOverlap) {
    using Strings = std::vector<std::string>;
    struct Case {
        const char* name;
        std::function<void(PhysicsWorld&, engine::Object& area, engine::Object& body)> leave;
        // Decides whether a step is run before the journal is compared. Switching off or
        // destroying a collider directly owes its exits within the call; changing a flag such as
        // simulated or isTrigger takes effect at the next step.
        bool atOnce;        // the exits arrive during the call, not after the next step
        Strings expected;   // sorted journal: "Receiver Report:Other"
        std::function<void(engine::Object& area, engine::Object& body)> comeBack;  // may be empty
    } cases[] = {
        {"area collider disabled", [](PhysicsWorld&, engine::Object& a, engine::Object&) { a.Get<engine::Collider2D>()->SetEnabled(false); },
         true, {"Area Exit:Crate", "Crate Exit:Area"},
         [](engine::Object& a, engine::Object&) { a.Get<engine::Collider2D>()->SetEnabled(true); }},
        {"body collider disabled", [](PhysicsWorld&, engine::Object&, engine::Object& b) { b.Get<engine::Collider2D>()->SetEnabled(false); },
         true, {"Area Exit:Crate", "Crate Exit:Area"},
         [](engine::Object&, engine::Object& b) { b.Get<engine::Collider2D>()->SetEnabled(true); }},
        {"area deactivated: its own receivers are off too", [](PhysicsWorld&, engine::Object& a, engine::Object&) { a.SetActive(false); },
         true, {"Crate Exit:Area"}, [](engine::Object& a, engine::Object&) { a.SetActive(true); }},
        {"body destroyed at once", [](PhysicsWorld& w, engine::Object&, engine::Object& b) { w.engine.DestroyImmediate(b); },
         true, {"Area Exit:Crate"}, {}},
        {"body destroyed at frame end", [](PhysicsWorld& w, engine::Object&, engine::Object& b) { w.engine.Destroy(b); },
         false, {"Area Exit:Crate", "Area Stay:Crate", "Crate Stay:Area"}, {}},  // the frame's step came first
        {"body no longer simulated", [](PhysicsWorld&, engine::Object&, engine::Object& b) { b.Get<Rigidbody2D>()->simulated = false; },
         false, {"Area Exit:Crate", "Crate Exit:Area"},
         [](engine::Object&, engine::Object& b) { b.Get<Rigidbody2D>()->simulated = true; }},
        {"trigger flag cleared: the area turns solid", [](PhysicsWorld&, engine::Object& a, engine::Object&) { a.Get<engine::Collider2D>()->isTrigger = false; },
         false, {"Area Exit:Crate", "Area Hit:Crate", "Crate Exit:Area", "Crate Hit:Area"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Strings journal;  // declared first: the world's teardown still reports into it
        PhysicsWorld w;
        engine::Object& area = Area(w);
        area.Add<ContactLog>().journal = &journal;
        // Starts at the area's centre with no velocity, so the overlap can end only through the
        // change under test.
        Rigidbody2D& body = w.FloatingBox("Crate", {5, 0});
        body.object().Add<ContactLog>().journal = &journal;
        w.Step(3);
        ASSERT_EQ(std::count(journal.begin(), journal.end(), "Area Enter:Crate"), 1);
        // Drops the enter and stays of the setup, leaving just what the change itself causes.
        journal.clear();

        c.leave(w, area, body.object());
        if (!c.atOnce) w.Step();
        // Which side hears first is not part of the expectation, so the entries are sorted before
        // comparing; the lists in the table have to be in sorted order too.
        std::sort(journal.begin(), journal.end());
        EXPECT_EQ(journal, c.expected);
        journal.clear();
        // Further steps would show an exit delivered a second time, for example once in the call
        // and again from the simulation.
        w.Step(3);
        EXPECT_TRUE(std::none_of(journal.begin(), journal.end(), [](auto& e) { return e.find("Exit") != std::string::npos; }))
            << "one exit only";

        if (c.comeBack) {
            c.comeBack(area, body.object());
            // Clears whatever the return itself may report, so the comparison covers the one step
            // after it: an enter on each side and no stay yet.
            journal.clear();
            w.Step();
            std::sort(journal.begin(), journal.end());
            EXPECT_EQ(journal, (Strings{"Area Enter:Crate", "Crate Enter:Area"})) << "back in: a new enter";
        }
    }
}

TEST(Trigger, ReceiverSwitchingOffTheOtherSideMidDeliveryGetsNoStrayReports) {
    // Two bodies enter together; the area switches each entering collider off as it hears of it.
    std::vector<std::string> journal;
    PhysicsWorld w;
    engine::Object& area = Area(w);
    auto& areaLog = area.Add<ContactLog>();
    areaLog.journal = &journal;
    // Runs while the step's reports are still being handed out, so the second side of the same
    // pair may be switched off before its own turn comes.
    areaLog.onEnter = [](engine::Collider2D& other) { other.SetEnabled(false); };
    for (const char* name : {"A", "B"}) {
        // The right edges start at 3.9 and gain 0.1 per step, so both reach the area at x = 4
        // together. At y = 0.6 and -0.6 the unit boxes are 0.2 apart and do not touch each other.
        Rigidbody2D& rb = w.FloatingBox(name, {3.4f, name[0] == 'A' ? 0.6f : -0.6f});
        rb.velocity = {5, 0};
        rb.object().Add<ContactLog>().journal = &journal;
    }
    w.Step(10);
    // Each body either heard its enter before being switched off (then also its exit) or heard nothing.
    for (const char* name : {"A", "B"}) {
        const std::string self(name);
        const auto enters = std::count(journal.begin(), journal.end(), self + " Enter:Area");
        const auto exits = std::count(journal.begin(), journal.end(), self + " Exit:Area");
        // Holds for both allowed outcomes, 1 and 1 or 0 and 0, because delivery order decides
        // which one a body gets. The area's own counts below are fixed at 1, as it is the side
        // that stays on.
        EXPECT_EQ(enters, exits) << self;
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "Area Enter:" + self), 1) << self;
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "Area Exit:" + self), 1) << self;
    }
    // A stay would need the pair to last into another step, but each collider is switched off
    // during the step of its enter.
    EXPECT_TRUE(std::none_of(journal.begin(), journal.end(), [](auto& e) { return e.find("Stay") != std::string::npos; }));
}

TEST(Trigger, TwoStaticCollidersNeverMeet) {
    PhysicsWorld w;
    engine::Object& area = Area(w);
    auto& areaLog = area.Add<ContactLog>();
    // Lies wholly inside the area, so overlap is certain; with no Rigidbody2D on either object the
    // pair still yields no report.
    w.Make("Wall", {5, 0}).Add<engine::BoxCollider2D>();
    w.Step(5);
    EXPECT_TRUE(areaLog.log.empty());
}

}  // namespace
