// The physics brings a body or collider up to date only when something of it was written or moved.
// Every kind of write must still reach Box2D: after it (and a step), the Box2D world must read exactly
// as a world built afresh with the written values does.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsTestWorld.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/SpringJoint2D.h"

namespace {

using engine::Object;

// Numbers are compared as text with five decimals, so rounding noise smaller than that does not
// tell two worlds apart.
std::string F(float v) { return fmt::format("{:.5f}", v); }
std::string P(const b2Vec2& v) { return F(v.x) + "," + F(v.y); }
// Box2D keeps vertices relative to their body. Taking them to world space lets two worlds agree
// when the same outline hangs from bodies with different origins or angles.
std::string Points(const b2Body& b, const b2Vec2* v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += " " + P(b.GetWorldPoint(v[i]));
    return s;
}

// Every fixture and joint of the world, in world space, sorted (creation order is not what is compared).
std::vector<std::string> Describe(b2World& world) {
    std::vector<std::string> out;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        // The body's state is only a prefix to its fixtures' lines, so a body without fixtures
        // leaves no trace in the result. A write that touches nothing but such a body could not be
        // seen here.
        const std::string body = fmt::format("type {} enabled {} ", static_cast<int>(b->GetType()), b->IsEnabled());
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            std::string s = body + fmt::format("friction {} restitution {} sensor {} density {} shape", F(f->GetFriction()),
                                               F(f->GetRestitution()), f->IsSensor(), F(f->GetDensity()));
            const b2Shape* shape = f->GetShape();
            switch (shape->GetType()) {
                case b2Shape::e_circle: {
                    const auto* c = static_cast<const b2CircleShape*>(shape);
                    // The radius needs no conversion: a Box2D body has a position and an angle but
                    // no scale, so a scaled object must already show in the shape's own numbers.
                    s += " circle " + P(b->GetWorldPoint(c->m_p)) + " r " + F(c->m_radius);
                    break;
                }
                case b2Shape::e_polygon: {
                    const auto* p = static_cast<const b2PolygonShape*>(shape);
                    s += " polygon" + Points(*b, p->m_vertices, p->m_count);
                    break;
                }
                case b2Shape::e_edge: {
                    const auto* e = static_cast<const b2EdgeShape*>(shape);
                    // Only the two end points are described; the neighbouring vertices an edge
                    // shape may also hold are left out.
                    s += " edge " + P(b->GetWorldPoint(e->m_vertex1)) + " " + P(b->GetWorldPoint(e->m_vertex2));
                    break;
                }
                case b2Shape::e_chain: {
                    const auto* c = static_cast<const b2ChainShape*>(shape);
                    // Vertices are listed in their stored order, so a chain running the other way
                    // reads differently. That matters because the direction of a one-sided chain
                    // decides which side is solid.
                    s += " chain" + Points(*b, c->m_vertices, c->m_count);
                    break;
                }
                default: s += " other"; break;
            }
            out.push_back(s);
        }
    }
    for (b2Joint* j = world.GetJointList(); j; j = j->GetNext()) {
        // The cast is unchecked and holds only while each joint in the world is a distance joint.
        // In these scenes joints come from SpringJoint2D; adding another kind of joint to a scene
        // needs a check of the type here.
        const auto* d = static_cast<const b2DistanceJoint*>(j);
        out.push_back(fmt::format("joint {} {} length {} stiffness {} damping {}", P(j->GetAnchorA()), P(j->GetAnchorB()),
                                  F(d->GetLength()), F(d->GetStiffness()), F(d->GetDamping())));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A small world where nothing moves by itself: a weightless carrier body with a child part, held at
// rest by a spring to a world point, a kinematic platform, and static colliders of each kind, some
// below a holder object.
struct Scene {
    // Members are built in the order they are declared, and the lines below rely on it: `w` must
    // come first because the rest are made in it, `holder` before the box and capsule under it,
    // `carrier` before its part, body and spring.
    test::PhysicsWorld w;
    Object& holder = w.Make("Holder", {1, 2});
    Object& carrier = w.Make("Carrier", {-3, 1});
    Object& part = w.Make("Part", {-2.5f, 1}, &carrier);
    engine::Rigidbody2D& body = carrier.Add<engine::Rigidbody2D>();
    engine::BoxCollider2D& box = w.Make("Box", {0, 0}, &holder).Add<engine::BoxCollider2D>();
    engine::CircleCollider2D& circle = part.Add<engine::CircleCollider2D>();
    engine::CapsuleCollider2D& capsule = w.Make("Capsule", {3, 0}, &holder).Add<engine::CapsuleCollider2D>();
    engine::PolygonCollider2D& polygon = w.Make("Polygon", {-2, 4}).Add<engine::PolygonCollider2D>();
    engine::EdgeCollider2D& edge = w.Make("Edge", {0, -2}).Add<engine::EdgeCollider2D>();
    engine::SpringJoint2D& spring = carrier.Add<engine::SpringJoint2D>();
    Object& platform = w.Make("Platform", {5, 5});
    engine::Rigidbody2D& platformBody = platform.Add<engine::Rigidbody2D>();
    Object& elsewhere = w.Make("Elsewhere", {10, -5});

    Scene() {
        body.gravityScale = 0;
        // Straight above the carrier, which is at (-3, 1), so the ends are 3 apart.
        spring.connectedAnchor = {-3, 4};
        // Keeps the length at the value written below instead of one measured from the ends, so
        // cases that move an end or write the distance start from a known rest length.
        spring.autoConfigureDistance = false;
        spring.distance = 3;  // as far as the ends are: no pull
        // A kinematic body ignores gravity, and with no velocity set it stays at (5, 5) until a
        // case moves it.
        platformBody.bodyType = engine::Rigidbody2D::BodyType::Kinematic;
        platform.Add<engine::BoxCollider2D>().size = {3, 0.5f};
    }
    b2World& world() { return engine::PhysicsWorldAccess::World(w.physics); }
};

struct WriteCase {
    const char* name;
    // Run once on a scene that has already stepped and once on a new one, so it has to set the
    // same end state in both and must not depend on how many steps came before.
    std::function<void(Scene&)> write;
};

// To cover a new field or kind of move, add a line here. The write must alter something Describe
// prints, or the EXPECT_NE in the test fails for that case.
const WriteCase kWrites[] = {
    {"box size", [](Scene& s) { s.box.size = {2, 0.5f}; }},
    {"box size edited in place", [](Scene& s) { s.box.size.Edit().y = 3; }},
    {"box offset", [](Scene& s) { s.box.offset = {0.25f, -1}; }},
    {"box friction", [](Scene& s) { s.box.friction = 0.9f; }},
    {"box bounciness", [](Scene& s) { s.box.bounciness = 0.5f; }},
    {"box becomes a trigger", [](Scene& s) { s.box.isTrigger = true; }},
    {"circle radius", [](Scene& s) { s.circle.radius = 1.5f; }},
    {"circle offset", [](Scene& s) { s.circle.offset = {0, 1}; }},
    {"capsule size", [](Scene& s) { s.capsule.size = {1, 3}; }},
    {"capsule direction", [](Scene& s) { s.capsule.direction = engine::CapsuleCollider2D::Direction::Horizontal; }},
    {"polygon points", [](Scene& s) { s.polygon.points = {{0, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 1}}; }},
    {"polygon point edited in place", [](Scene& s) { s.polygon.points.Edit()[2] = {1, 3}; }},
    {"edge points", [](Scene& s) { s.edge.points = {{-1, 0}, {0, 1}, {1, 0}}; }},
    {"edge solid side", [](Scene& s) { s.edge.solidSide = engine::EdgeCollider2D::SolidSide::Above; }},
    {"edge becomes a loop", [](Scene& s) {
         // Three corners in counter-clockwise order; the loop closes the last one back to the
         // first. All three fields change before the same step, so the rebuild has to see them
         // together.
         s.edge.points = {{-1, 0}, {1, 0}, {0, 1}};
         s.edge.loop = true;
         s.edge.solidSide = engine::EdgeCollider2D::SolidSide::Outside;
     }},
    {"a field written through its address, as the animator does", [](Scene& s) {
         const engine::FieldType& type = engine::FieldTypeOf<engine::Live<float>>::Get();
         // The address is handed on as untyped memory, so the store that follows bypasses the
         // field's own assignment. Reading it as a float relies on the value lying at the very
         // start of the Live<float>.
         void* field = &s.box.friction;
         *static_cast<float*>(field) = 0.75f;
         // Reports the raw store to the field after it has happened. This is the step that stands
         // in for the bypassed assignment, so it has to follow each such store.
         type.written(field);
     }},
    {"collider disabled", [](Scene& s) { s.capsule.SetEnabled(false); }},
    {"collider's object deactivated", [](Scene& s) { s.part.SetActive(false); }},
    {"body switched off", [](Scene& s) { s.body.SetEnabled(false); }},
    {"body type", [](Scene& s) { s.body.bodyType = engine::Rigidbody2D::BodyType::Static; }},
    {"body moved by its transform", [](Scene& s) { s.carrier.transform().SetPosition({-4, 2, 0}); }},
    {"body turned by its transform", [](Scene& s) { s.carrier.transform().SetEulerAngles({0, 0, 30}); }},
    {"kinematic body moved by its transform", [](Scene& s) { s.platform.transform().SetPosition({6, 4, 0}); }},
    {"static body moved by its transform", [](Scene& s) {
         // The type change and the move fall between the same two steps, so the body must be
         // placed by its new type's rules.
         s.platformBody.bodyType = engine::Rigidbody2D::BodyType::Static;
         s.platform.transform().SetPosition({4, 6, 0});
     }},
    {"kinematic body's parent moved", [](Scene& s) {
         s.platform.SetParent(&s.elsewhere);
         // After the reparent only the parent is written. It goes from (10, -5) to (8, -4), so the
         // platform must shift by (-2, 1) with no write to its own transform.
         s.elsewhere.transform().SetPosition({8, -4, 0});
     }},
    {"part moved on its body", [](Scene& s) { s.part.transform().SetLocalPosition({0, 1, 0}); }},
    {"body scaled", [](Scene& s) { s.carrier.transform().SetLocalScale({2, 2, 1}); }},
    {"static collider moved", [](Scene& s) { s.polygon.transform().SetPosition({-1, 5, 0}); }},
    {"static collider's parent moved", [](Scene& s) { s.holder.transform().SetPosition({2, 3, 0}); }},
    {"static collider's parent turned", [](Scene& s) { s.holder.transform().SetEulerAngles({0, 0, 45}); }},
    {"static collider's parent scaled", [](Scene& s) { s.holder.transform().SetLocalScale({0.5f, 2, 1}); }},
    {"static collider reparented", [](Scene& s) { s.box.object().SetParent(&s.elsewhere, false); }},
    {"part reparented off its body", [](Scene& s) { s.part.SetParent(&s.elsewhere, false); }},
    {"static collider reparented onto the body", [](Scene& s) { s.box.object().SetParent(&s.carrier, false); }},
    {"spring distance", [](Scene& s) { s.spring.distance = 4; }},
    {"spring frequency", [](Scene& s) { s.spring.frequency = 4; }},
    {"spring anchor", [](Scene& s) { s.spring.anchor = {0.5f, 0}; }},
    {"spring connected anchor", [](Scene& s) { s.spring.connectedAnchor = {0, 0}; }},
    {"spring switched off", [](Scene& s) { s.spring.SetEnabled(false); }},
};

// Runs each write on two scenes: one whose Box2D objects already stand, where the update has to
// carry it over, and one not yet stepped, where it is part of what gets built. Both must then read
// the same.
TEST(LiveSync, EveryWriteReachesBox2D) {
    for (const WriteCase& c : kWrites) {
        SCOPED_TRACE(c.name);
        Scene changed;
        // Steps first so that bodies, fixtures and the joint exist and earlier writes are used up.
        // Without this the write would merely be part of the first build.
        changed.w.Step(3);
        const std::vector<std::string> before = Describe(changed.world());
        c.write(changed);
        changed.w.Step();

        Scene fresh;
        c.write(fresh);
        // Both scenes take exactly one step after the write, so motion caused by it has gone
        // equally far. With the spring's distance set to 4 while its ends are 3 apart, for
        // example, the carrier is already being pushed when the worlds are compared.
        fresh.w.Step();
        const std::vector<std::string> expected = Describe(fresh.world());
        EXPECT_NE(before, expected) << "the write changes nothing Box2D holds, so the case proves nothing";
        EXPECT_EQ(Describe(changed.world()), expected);
    }
}

// Writes among steps in which code moves the kinematic platform every step (as a level's movers are):
// each step then compares only what hangs below moved transforms, so a write below a transform that
// was not moved, or under a parent the record hangs from only since a reparent, must still be found.
// `prepare` runs and steps first, `tick(step)` before every step after it, `then` before the last.
struct SequenceCase {
    const char* name;
    // Applied to all three scenes of the test, including the one that shows what the world looks
    // like without the case's later writes.
    std::function<void(Scene&)> prepare;
    // The fresh scene gets only the call for the last step, so a tick must set a place worked out
    // from `step` and not add to the current one.
    std::function<void(Scene&, int)> tick;
    std::function<void(Scene&)> then;
};

constexpr int kSequenceSteps = 4;

// The place depends on `step` alone, so a scene that gets just the last call ends where one that
// got them all does. Step 0 writes the starting x of 5 again, and step 3 gives 5.75.
void MovePlatform(Scene& s, int step) { s.platform.transform().SetPosition({5 + 0.25f * step, 5, 0}); }

// In the cases with a Rider or a Hook, `children().front()` finds it because the platform has no
// child until `prepare` makes one. Giving the platform a child in Scene would break these lookups.
const SequenceCase kSequences[] = {
    {"a collider on a child of the moving platform, moved on it",
     [](Scene& s) { s.w.Make("Rider", {5, 5.5f}, &s.platform).Add<engine::CircleCollider2D>().radius = 0.25f; },
     [](Scene&, int) {},
     [](Scene& s) { s.platform.children().front()->transform().SetLocalPosition({1, 0.5f, 0}); }},
    {"static colliders whose parent was put under a parent moved every step",
     [](Scene& s) { s.holder.SetParent(&s.elsewhere, false); },
     [](Scene& s, int step) { s.elsewhere.transform().SetPosition({10 + step, -5, 0}); },
     [](Scene&) {}},
    {"a static collider put under the moving platform's child",
     [](Scene& s) {
         // The polygon ends up two levels below the platform: the moves come from its grandparent,
         // while `then` writes only its own local position.
         s.w.Make("Hook", {5, 6}, &s.platform);
         s.polygon.object().SetParent(s.platform.children().front(), false);
     },
     [](Scene&, int) {},
     [](Scene& s) { s.polygon.transform().SetLocalPosition({0, 2, 0}); }},
    {"a part moved on its body while only the platform moves", [](Scene&) {}, [](Scene&, int) {},
     [](Scene& s) { s.part.transform().SetLocalPosition({0, 1, 0}); }},
    {"a static collider moved while only the platform moves", [](Scene&) {}, [](Scene&, int) {},
     [](Scene& s) { s.edge.transform().SetPosition({1, -3, 0}); }},
    {"the spring's body scaled while only the platform moves", [](Scene&) {}, [](Scene&, int) {},
     [](Scene& s) { s.carrier.transform().SetLocalScale({2, 1, 1}); }},
};

TEST(LiveSync, WritesAmongMovesReachBox2D) {
    for (const SequenceCase& c : kSequences) {
        SCOPED_TRACE(c.name);
        Scene changed;
        // `prepare` comes after these steps, so its reparents and new objects meet a world that is
        // already built.
        changed.w.Step(3);
        c.prepare(changed);
        // Lets the physics take in the new hierarchy before the moves start, so later steps have
        // to work from links that changed after the first build.
        changed.w.Step();
        for (int i = 0; i < kSequenceSteps; ++i) {
            MovePlatform(changed, i);
            c.tick(changed, i);
            // The write lands in the same gap between steps as a platform move, after three steps
            // with moves alone. An update that looks only below what has been moving would miss
            // it.
            if (i == kSequenceSteps - 1) c.then(changed);
            changed.w.Step();
        }
        Scene unwritten;  // the same without the moves and writes of the case itself
        c.prepare(unwritten);
        // The platform still goes to its final place here, so a difference from the expected world
        // comes from the case's `tick` and `then` alone.
        MovePlatform(unwritten, kSequenceSteps - 1);
        unwritten.w.Step();

        Scene fresh;
        c.prepare(fresh);
        MovePlatform(fresh, kSequenceSteps - 1);
        // One call with the last index stands for the whole run of ticks. For the moving parent it
        // sets x = 10 + 3 = 13 directly.
        c.tick(fresh, kSequenceSteps - 1);
        c.then(fresh);
        fresh.w.Step();
        const std::vector<std::string> expected = Describe(fresh.world());
        EXPECT_NE(Describe(unwritten.world()), expected) << "the case changes nothing Box2D holds, so it proves nothing";
        EXPECT_EQ(Describe(changed.world()), expected);
    }
}

// A polygon switched off and on again (a hazard re-arming) is built from its outline and place as they
// are then, edited while it was off or not.
TEST(LiveSync, APolygonSwitchedBackOnIsBuiltFromWhatItIsThen) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> edit;
        bool changes;  // Box2D holds something else than without the edit
    } cases[] = {
        {"nothing edited", [](Scene&) {}, false},
        {"outline replaced by a clockwise concave one with a repeated corner",
         [](Scene& s) { s.polygon.points = {{0, 0}, {0, 2}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}; }, true},
        {"a corner moved in place", [](Scene& s) { s.polygon.points.Edit()[2] = {1, 3}; }, true},
        {"offset", [](Scene& s) { s.polygon.offset = {0.5f, -0.5f}; }, true},
        {"object moved", [](Scene& s) { s.polygon.transform().SetPosition({-1, 5, 0}); }, true},
        {"object mirrored", [](Scene& s) { s.polygon.transform().SetLocalScale({-1, 2, 1}); }, true},
        {"put on the body", [](Scene& s) { s.polygon.object().SetParent(&s.carrier, false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene changed;
        changed.w.Step(3);
        changed.polygon.SetEnabled(false);
        // The step in between lets the physics see the polygon switched off. Without it, off and
        // on would fall into the same gap and might pass as no change.
        changed.w.Step();
        c.edit(changed);
        // Switched on only after the edit, so what was known of the outline and place before it
        // was switched off may be out of date by now.
        changed.polygon.SetEnabled(true);
        changed.w.Step();

        // This polygon is never switched off, so it is built just once, from the edited values.
        Scene fresh;
        c.edit(fresh);
        fresh.w.Step();
        Scene unedited;
        unedited.w.Step();
        const std::vector<std::string> expected = Describe(fresh.world());
        // Checks both directions: an edit marked as changing must show in Box2D, and the case with
        // nothing edited must match a plain scene.
        EXPECT_EQ(Describe(unedited.world()) != expected, c.changes);
        EXPECT_EQ(Describe(changed.world()), expected);
    }
}

// Steps with nothing written leave every fixture and joint as they were built: no rebuild, so the
// same Box2D objects (not merely equal ones) stand.
TEST(LiveSync, NothingWrittenRebuildsNothing) {
    // One step builds everything. The pointers collected after it are what later steps have to
    // leave alone.
    Scene s;
    s.w.Step();
    std::vector<const b2Fixture*> fixtures;
    for (b2Body* b = s.world().GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
    const b2Joint* joint = s.world().GetJointList();
    // Without this stop, a world with no joint would pass the last check by comparing null with
    // null.
    ASSERT_NE(joint, nullptr);
    // Moving objects nothing physical hangs from is not a change either.
    Object& loose = s.w.Make("Loose", {0, 0});
    // The first pass writes the place the object already has and the other four really move it.
    // Neither kind of write may touch a fixture or joint.
    for (int i = 0; i < 5; ++i) {
        loose.transform().SetPosition({static_cast<float>(i), 0, 0});
        s.w.Step();
    }
    std::vector<const b2Fixture*> after;
    for (b2Body* b = s.world().GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) after.push_back(f);
    // Compares addresses in list order, so a fixture that was replaced, added, removed or put in
    // another place in the list fails.
    EXPECT_EQ(after, fixtures);
    EXPECT_EQ(s.world().GetJointList(), joint);
}

}  // namespace
