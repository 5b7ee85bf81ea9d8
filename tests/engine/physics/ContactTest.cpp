// Contact reports: one OnCollisionEnter per new contact, what a Collision says, compound bodies,
// disabled colliders, and receivers destroyed while reports are being delivered.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "PhysicsTestWorld.h"
#include "engine/physics/EdgeCollider2D.h"

namespace {

using engine::Rigidbody2D;
using test::ContactLog;
using test::PhysicsWorld;
using test::Vec2;
using test::Vec3;

// A track of `segments` pieces along y = 0 from x = -10 to 10.
engine::Object& Track(PhysicsWorld& w, engine::EdgeCollider2D::SolidSide side, int segments) {
    engine::Object& o = w.Make("Ground", {0, 0});
    auto& edge = o.Add<engine::EdgeCollider2D>();
    // Drops any points a new collider starts with, so that the track is made of the ones below
    // alone.
    edge.points.Edit().clear();
    // n segments need n + 1 points, hence <=. With 40 they lie 0.5 apart: -10, -9.5 and so on up
    // to 10.
    for (int i = 0; i <= segments; ++i) edge.points.Edit().push_back({-10 + 20.0f * i / segments, 0});
    edge.solidSide = side;
    return o;
}

TEST(Collision, OneEnterPerNewContactNotPerStepWhileTouching) {
    struct Case {
        const char* name;
        std::function<engine::Object&(PhysicsWorld&)> ground;
        float slide;  // horizontal speed across the ground
    } cases[] = {
        {"box ground", [](PhysicsWorld& w) -> engine::Object& { return w.Ground(0); }, 0},
        {"two-sided edges, sliding over 40 segments",
         [](PhysicsWorld& w) -> engine::Object& { return Track(w, engine::EdgeCollider2D::SolidSide::Both, 40); }, 4},
        {"one-sided chain, sliding over 40 segments",
         [](PhysicsWorld& w) -> engine::Object& { return Track(w, engine::EdgeCollider2D::SolidSide::Above, 40); }, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        engine::Object& ground = c.ground(w);
        auto& groundLog = ground.Add<ContactLog>();
        Rigidbody2D& box = w.Box("Box", {-6, 1.5f});
        box.fixedRotation = true;
        auto& boxLog = box.object().Add<ContactLog>();
        // The box has to land before it slides. From 1.5 down to its resting height of 0.5 it
        // falls 1 m, about 0.45 s or 23 steps of 0.02 s.
        w.Step(30);
        box.velocity = {c.slide, 0};
        auto& coll = *box.object().Get<engine::BoxCollider2D>();
        // Without friction the box keeps its speed: 100 steps at 4 m/s carry it 8 m, from x = -6
        // to about 2, over some 16 joints between segments. None of them may count as a new
        // contact.
        coll.friction = 0;
        w.Step(100);
        EXPECT_EQ(boxLog.log, std::vector<std::string>{"Hit:Ground"});
        EXPECT_EQ(groundLog.log, std::vector<std::string>{"Hit:Box"});
        if (c.slide > 0) {
            EXPECT_GT(box.position().x, 0) << "crossed many segments";
        }

        // Lifted from where it is, so x is kept. The 2 m drop takes about 32 of the 60 steps, and
        // the box, still sliding, is not yet at the track's end at x = 10.
        box.transform().SetPosition(Vec3(box.position(), 0) + Vec3(0, 2, 0));
        w.Step(60);
        EXPECT_EQ(boxLog.Count("Hit:Ground"), 2) << "lifted and dropped: a new contact";
    }
}

TEST(Collision, ReportsPointsNormalsBodiesAndTheSpeedBeforeImpact) {
    PhysicsWorld w;
    engine::Object& ground = w.Ground(0);
    auto& groundLog = ground.Add<ContactLog>();
    Rigidbody2D& box = w.Box("Box", {0, 6});
    auto& boxLog = box.object().Add<ContactLog>();
    // The speed the box had at the start of the step in which the contact began.
    float lastSpeed = 0;
    // The speed is read before each step, so when the loop stops at the first hit, lastSpeed is
    // from the start of the step that made it. The limit of 100 ends the loop if no hit comes.
    for (int i = 0; i < 100 && boxLog.hits.empty(); ++i) {
        lastSpeed = glm::length(box.velocity);
        w.Step();
    }
    ASSERT_EQ(boxLog.hits.size(), 1u);
    const engine::Collision& hit = boxLog.hits[0];
    // A fall of 5.5 m gives sqrt(2 x 9.81 x 5.5), about 10.4 m/s.
    EXPECT_GT(lastSpeed, 9) << "fell about 5.5 m";
    // The tolerance is what gravity adds in one step, 9.81 x 0.02 or about 0.2 m/s, since the step
    // may speed the box up before the contact is noted.
    EXPECT_NEAR(glm::length(hit.relativeVelocity), lastSpeed, 9.81f * 0.02f + 1e-3f);
    EXPECT_LT(hit.relativeVelocity.y, 0) << "this body's velocity minus the other's";
    EXPECT_LT(box.velocity.y, 1) << "and the solver has stopped the box since";
    EXPECT_EQ(hit.thisCollider, box.object().Get<engine::Collider2D>());
    EXPECT_EQ(hit.otherCollider, ground.Get<engine::Collider2D>());
    EXPECT_EQ(hit.thisRigidbody, &box);
    EXPECT_EQ(hit.otherRigidbody, nullptr) << "the ground is a static collider";
    EXPECT_EQ(hit.otherRoot, &ground);
    ASSERT_FALSE(hit.contacts.empty());
    for (const auto& p : hit.contacts) {
        EXPECT_NEAR(p.normal.x, 0, 1e-4f);
        EXPECT_NEAR(p.normal.y, 1, 1e-4f) << "points from the ground towards the box";
        EXPECT_NEAR(p.point.y, 0, 0.3f);
        EXPECT_LE(std::fabs(p.point.x), 0.55f);
    }

    // The ground hears of the same contact from its own side: this and other change places, and
    // the relative velocity and the normal change sign.
    ASSERT_EQ(groundLog.hits.size(), 1u);
    const engine::Collision& seen = groundLog.hits[0];
    EXPECT_EQ(seen.thisRigidbody, nullptr);
    EXPECT_EQ(seen.otherRigidbody, &box);
    EXPECT_EQ(seen.otherRoot, &box.object());
    EXPECT_NEAR(seen.relativeVelocity.y, -hit.relativeVelocity.y, 1e-5f);
    EXPECT_NEAR(seen.contacts.at(0).normal.y, -1, 1e-4f);
}

TEST(Collision, CompoundBodyReportsWhichChildColliderWasHit) {
    struct Case {
        const char* name;
        bool dropOnGround;     // the pogo lands on its foot; otherwise a block lands on its tank
        const char* expected;  // the child collider that was hit
    } cases[] = {{"lands on its foot", true, "Foot"}, {"struck on its tank", false, "Tank"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        if (c.dropOnGround) w.Ground(0);
        engine::Object& pogo = w.Make("Pogo", {0, 3});
        Rigidbody2D& rb = pogo.Add<Rigidbody2D>();
        rb.fixedRotation = true;
        // With no ground to land on, the pogo would fall along with the block. A kinematic body
        // ignores gravity, so it stays put and is struck.
        if (!c.dropOnGround) rb.bodyType = Rigidbody2D::BodyType::Kinematic;
        auto& rootLog = pogo.Add<ContactLog>();
        // The foot is placed 2.5 lower than the tank, so in the landing case it meets the ground
        // and the tank stays clear.
        engine::Object& foot = w.Make("Foot", {0, 1.5f}, &pogo);
        foot.Add<engine::CircleCollider2D>().radius = 0.3f;
        auto& footLog = foot.Add<ContactLog>();
        engine::Object& tank = w.Make("Tank", {0, 4}, &pogo);
        tank.Add<engine::BoxCollider2D>();
        auto& tankLog = tank.Add<ContactLog>();
        if (!c.dropOnGround) w.Box("Block", {0, 7});
        w.Step(120);

        ASSERT_EQ(rootLog.hitColliders.size(), 1u) << "the body's object hears of the child's contact";
        EXPECT_EQ(rootLog.hitColliders[0]->object().name(), c.expected);
        EXPECT_EQ(rootLog.hits[0].thisRigidbody, &rb);
        // The hit child and the quiet one swap roles between the cases. Checking both shows that a
        // contact goes to the child it belongs to and not to its sibling.
        auto& hitLog = c.dropOnGround ? footLog : tankLog;
        auto& quietLog = c.dropOnGround ? tankLog : footLog;
        EXPECT_EQ(hitLog.hits.size(), 1u) << "and so does the child's own object";
        EXPECT_TRUE(quietLog.hits.empty());
    }
}

TEST(Collision, CollidersSwitchedOffByAnEarlierReportHearNoMore) {
    // Both child colliders land in the same step; the first report hides the whole body, the way a
    // fatal hit does, so the second child's contact is not reported.
    PhysicsWorld w;
    w.Ground(0);
    engine::Object& pogo = w.Make("Pogo", {0, 1});
    pogo.Add<Rigidbody2D>().fixedRotation = true;
    auto& rootLog = pogo.Add<ContactLog>();
    // Foot and Tank are equal boxes at the same height, and the body cannot turn, so both reach
    // the ground in one step and two reports are due together.
    w.Make("Foot", {-1, -0.5f}, &pogo).Add<engine::BoxCollider2D>();
    w.Make("Tank", {1, -0.5f}, &pogo).Add<engine::BoxCollider2D>();
    // Runs in the middle of delivery, while the second child's report is still waiting. Switching
    // the colliders off must therefore count at once and not from the next step on.
    rootLog.onHit = [&](const engine::Collision&) {
        for (auto* c : pogo.GetAllInChildren<engine::Collider2D>()) c->SetEnabled(false);
        pogo.Get<Rigidbody2D>()->simulated = false;
    };
    w.Step(30);
    EXPECT_EQ(rootLog.hits.size(), 1u);
}

TEST(Collision, DisabledCollidersMakeNoContacts) {
    struct Case {
        const char* name;
        std::function<void(engine::Object& ground, engine::Object& box)> disable;
    } cases[] = {
        {"ground collider disabled", [](engine::Object& g, engine::Object&) { g.Get<engine::Collider2D>()->SetEnabled(false); }},
        {"ground object deactivated", [](engine::Object& g, engine::Object&) { g.SetActive(false); }},
        {"falling collider disabled", [](engine::Object&, engine::Object& b) { b.Get<engine::Collider2D>()->SetEnabled(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        engine::Object& ground = w.Ground(0);
        auto& groundLog = ground.Add<ContactLog>();
        Rigidbody2D& box = w.Box("Box", {0, 2});
        auto& boxLog = box.object().Add<ContactLog>();
        // Done before the first step, so no contact has begun that would need ending.
        c.disable(ground, box.object());
        w.Step(60);
        // A box held by the ground would rest at 0.5. In 60 steps, or 1.2 s, a free fall covers
        // about 7 m, well past -1.
        EXPECT_LT(box.position().y, -1) << "fell through";
        EXPECT_TRUE(boxLog.log.empty());
        EXPECT_TRUE(groundLog.log.empty());
    }
}

TEST(Collision, ReEnabledColliderCollidesAgain) {
    PhysicsWorld w;
    engine::Object& ground = w.Ground(0);
    // Placed at its resting height, so it touches the ground without a fall first.
    Rigidbody2D& box = w.Box("Box", {0, 0.5f});
    auto& boxLog = box.object().Add<ContactLog>();
    w.Step(10);
    ASSERT_EQ(boxLog.Count("Hit:Ground"), 1);
    ground.Get<engine::Collider2D>()->SetEnabled(false);
    // With the ground off, the old contact ends and the box starts to sink into the space the
    // ground takes up.
    w.Step(5);
    ground.Get<engine::Collider2D>()->SetEnabled(true);
    // Puts the box back above the ground before the next step, so that it lands from above and
    // does not start out inside the collider.
    box.transform().SetPosition(Vec3(0, 2, 0));
    w.Step(60);
    EXPECT_EQ(boxLog.Count("Hit:Ground"), 2);
    EXPECT_NEAR(box.position().y, 0.5f, 0.03f);
}

TEST(Collision, ReceiversDestroyedDuringDeliveryAreSkipped) {
    // Three boxes land on the ground in the same step. Colliders made first hear first.
    struct Case {
        const char* name;
        bool groundFirst;  // the ground hears first and destroys each box; else the middle box destroys the ground
        bool immediate;    // DestroyImmediate; else Destroy at the end of the frame
        int groundHits;    // -1: fewer than 3
        int boxHits;       // each box
    } cases[] = {
        {"ground destroys boxes at once", true, true, 3, 0},
        {"ground destroys boxes at frame end", true, false, 3, 1},
        {"a box destroys the ground at once", false, true, -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> journal;  // outlives the destroyed receivers and the world
        PhysicsWorld w;
        // The order of creation sets who hears first, so the ground is made either here, before
        // the boxes, or after the loop that makes them.
        engine::Object* ground = c.groundFirst ? &w.Ground(0) : nullptr;
        std::vector<ContactLog*> boxLogs;
        for (int i = 0; i < 3; ++i) {
            // The boxes stand at x = -3, 0 and 3, all at resting height, so their contacts begin
            // in the same step.
            Rigidbody2D& box = w.Box("Box" + std::to_string(i), {-3.0f + 3 * i, 0.5f});
            boxLogs.push_back(&box.object().Add<ContactLog>());
            boxLogs.back()->journal = &journal;
        }
        if (!ground) ground = &w.Ground(0);
        auto& groundLog = ground->Add<ContactLog>();
        groundLog.journal = &journal;
        // The two ways differ in what a box still hears. Destroyed at once, it is gone before its
        // own report, so 0 hits; destroyed at the end of the frame, it still gets the report, so
        // 1.
        auto destroy = [&](engine::Object& o) {
            if (c.immediate)
                w.engine.DestroyImmediate(o);
            else
                w.engine.Destroy(o);
        };
        if (c.groundFirst)
            groundLog.onHit = [&](const engine::Collision& hit) { destroy(*hit.otherRoot); };
        else
            boxLogs[1]->onHit = [&](const engine::Collision& hit) { destroy(*hit.otherRoot); };
        w.Step(10);

        // Counts the entries that begin with the prefix, such as "Box1 Hit:". rfind with position
        // 0 can match only at the start. The journal is used because a destroyed receiver takes
        // its own log with it.
        auto count = [&](const std::string& prefix) {
            return static_cast<int>(std::count_if(journal.begin(), journal.end(),
                                                  [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
        };
        // When the middle box destroys the ground, how many reports the ground got before that is
        // left open; only all three would be wrong. Each box is still expected to hear of its own
        // hit.
        if (c.groundHits >= 0)
            EXPECT_EQ(count("Ground Hit:"), c.groundHits);
        else
            EXPECT_LT(count("Ground Hit:"), 3) << "reports after its destruction were skipped";
        for (int i = 0; i < 3; ++i) EXPECT_EQ(count("Box" + std::to_string(i) + " Hit:"), c.boxHits) << i;
        if (c.groundFirst)
            for (int i = 0; i < 3; ++i) EXPECT_EQ(w.engine.Find("Box" + std::to_string(i)), nullptr);
        else
            EXPECT_EQ(w.engine.Find("Ground"), nullptr);
    }
}

}  // namespace

namespace {

// Contact state is kept for reuse once two colliders part. A pair used again, by the same two colliders
// (one left and came back between two steps) or by others, starts as new: one report, its own points,
// a trigger entered anew rather than stayed in.
TEST(Collision, PairsUsedAgainStartAsNew) {
    PhysicsWorld w;
    // The two grounds are 10 apart, so a point left over from A's contact on the left would stand
    // out in B's report on the right.
    engine::Object& left = w.Ground(0, 4, "Left");
    left.transform().SetPosition({-5, -0.5f, 0});
    engine::Object& right = w.Ground(0, 4, "Right");
    right.transform().SetPosition({5, -0.5f, 0});
    engine::Object& gate = w.Make("Gate", {-5, 1});
    auto& gateArea = gate.Add<engine::BoxCollider2D>();
    // Centred at (-5, 1), the gate reaches from y = 0 to 2. A rests at 0.5 and so has two pairs at
    // once: a contact with Left and an overlap with Gate.
    gateArea.size = {2, 2};
    gateArea.isTrigger = true;
    Rigidbody2D& a = w.Box("A", {-5, 1.5f});
    auto& aLog = a.object().Add<ContactLog>();
    auto& aBox = *a.object().Get<engine::BoxCollider2D>();
    w.Step(40);
    ASSERT_EQ(aLog.Count("Hit:Left"), 1);
    ASSERT_EQ(aLog.Count("Enter:Gate"), 1);

    aBox.SetEnabled(false);  // ends both pairs at once (the trigger's exit is told now)
    aBox.SetEnabled(true);
    // Checked before any step is run: the exit has to come from SetEnabled itself.
    EXPECT_EQ(aLog.Count("Exit:Gate"), 1);
    // Empties the log so that the counts below start from zero; otherwise the first landing would
    // be counted again.
    aLog.log.clear();
    w.Step();
    EXPECT_EQ(aLog.Count("Hit:Left"), 1) << "touching again is a new contact";
    EXPECT_EQ(aLog.Count("Enter:Gate"), 1);
    EXPECT_EQ(aLog.Count("Stay:Gate"), 0) << "a trigger pair used again does not carry the old overlap";
    // Five more steps give one Stay each and no further Hit, so the renewed pairs go on as
    // ordinary ones.
    w.Step(5);
    EXPECT_EQ(aLog.Count("Hit:Left"), 1);
    EXPECT_EQ(aLog.Count("Stay:Gate"), 5);

    aBox.SetEnabled(false);  // its pairs (with their points) go back for reuse
    Rigidbody2D& b = w.Box("B", {5, 1.5f});
    auto& bLog = b.object().Add<ContactLog>();
    // B falls the same 1 m as A did and lands after about 23 of the 40 steps.
    w.Step(40);
    ASSERT_EQ(bLog.hits.size(), 1u);
    const auto& contacts = bLog.hits[0].contacts;
    ASSERT_FALSE(contacts.empty());
    // A box lying flat on a flat top touches it at two points at most, so a third would be one
    // carried over from an earlier use of the pair.
    EXPECT_LE(contacts.size(), 2u);
    for (const engine::ContactPoint2D& p : contacts) {
        // Half the box's width is 0.5, with 0.01 to spare; A's old points lay around x = -5.
        EXPECT_NEAR(p.point.x, 5, 0.51f) << "only B's own points";
        EXPECT_NEAR(p.normal.y, 1, 1e-3f);
    }
    // The whole log is compared, so a stray trigger event from A's old pair with Gate would fail
    // here too.
    EXPECT_EQ(bLog.log, std::vector<std::string>{"Hit:Right"});
}

}  // namespace
