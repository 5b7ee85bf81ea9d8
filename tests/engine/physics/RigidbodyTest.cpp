// Body semantics the game relies on: force modes, relative forces, torque sign, drag, gravity scale,
// body types, the simulated flag, teleports, pose write-back, interpolation and bodies added late.

#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestWorld.h"

namespace {

using engine::Rigidbody2D;
using Mode = Rigidbody2D::ForceMode;
using test::PhysicsWorld;
using test::Vec2;
using test::Vec3;

// The size of the pull, without a sign; the expectations put in the minus for falling.
constexpr float kG = 9.81f;

struct ForceCase {
    const char* name;
    Mode mode;
    float mass;
    Vec2 force;
    Vec2 expectedVelocity;  // after one 0.02 s step, without gravity
};

// A force adds F / m * dt, an impulse J / m with no dt. With 10 on a mass of 2, the force gives 10
// / 2 * 0.02 = 0.1 and the impulse gives 5.
TEST(Rigidbody2DForces, VelocityChangeAfterOneStepDependsOnMode) {
    const ForceCase cases[] = {
        {"force acts over the step", Mode::Force, 2, {10, 0}, {10.0f / 2 * 0.02f, 0}},
        {"impulse changes velocity by J/m", Mode::Impulse, 2, {10, 0}, {5, 0}},
        {"heavier body, same impulse", Mode::Impulse, 4, {0, -8}, {0, -2}},
        {"force on a light body", Mode::Force, 0.5f, {0, 5}, {0, 5 / 0.5f * 0.02f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        Rigidbody2D& rb = w.FloatingBox("Body");
        rb.mass = c.mass;
        w.Step();  // settled; the force comes from a later frame, as game code does
        rb.AddForce(c.force, c.mode);
        EXPECT_EQ(rb.velocity, Vec2(0, 0)) << "applied at the next step, not at once";
        w.Step();
        EXPECT_NEAR(rb.velocity.x, c.expectedVelocity.x, 1e-4f);
        EXPECT_NEAR(rb.velocity.y, c.expectedVelocity.y, 1e-4f);
        w.Step();
        EXPECT_NEAR(rb.velocity.x, c.expectedVelocity.x, 1e-4f) << "a force acts for one step only";
    }
}

// The expected values are the local force turned counter-clockwise by the body's angle. At 45
// degrees, (0, 2) becomes (-2 sin 45, 2 cos 45), about (-1.41, 1.41). The boxes have mass 1, so an
// impulse equals the velocity it causes.
TEST(Rigidbody2DForces, RelativeForcePushesAlongTheBodysOwnAxes) {
    struct Case {
        float degrees;
        Vec2 local;
        Vec2 expected;
    } cases[] = {
        {0, {0, 2}, {0, 2}},
        {90, {0, 2}, {-2, 0}},   // up of a body turned left points to -x
        {180, {0, 2}, {0, -2}},
        {-90, {0, 2}, {2, 0}},
        {90, {1, 0}, {0, 1}},    // its right points up
        {45, {0, 2}, {-std::sqrt(2.0f), std::sqrt(2.0f)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        PhysicsWorld w;
        Rigidbody2D& rb = w.FloatingBox("Body");
        // The angle is set on the transform before the first step, so the test also needs the body
        // to take its starting angle from there.
        rb.transform().SetRotation(engine::RotationZ(c.degrees));
        w.Step();
        rb.AddRelativeForce(c.local, Mode::Impulse);
        w.Step();
        EXPECT_NEAR(rb.velocity.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(rb.velocity.y, c.expected.y, 1e-4f);
    }
}

TEST(Rigidbody2DForces, PositiveAngularImpulseTurnsCounterClockwise) {
    // A 1x1 box of mass 1 has inertia 1/6 about its centre.
    const float inertia = 1.0f / 6.0f;
    for (float impulse : {0.1f, -0.1f}) {
        SCOPED_TRACE(impulse);
        PhysicsWorld w;
        Rigidbody2D& rb = w.FloatingBox("Body");
        w.Step();
        EXPECT_NEAR(rb.inertia(), inertia, 1e-5f);
        rb.AddTorque(impulse, Mode::Impulse);
        w.Step(10);
        // angularVelocity is in degrees per second while the impulse over the inertia is in
        // radians, hence the factor 57.29578. For 0.1 that is 0.6 rad/s, or about 34.4 degrees per
        // second, and 10 steps turn the body by about 6.9 degrees.
        EXPECT_NEAR(rb.angularVelocity, impulse / inertia * 57.29578f, 0.01f);
        // Turned by about 0.2 s of that spin, in the same sense, on the body and its transform.
        const float expectedDegrees = impulse / inertia * 57.29578f * 0.2f;
        EXPECT_NEAR(rb.rotation(), expectedDegrees, 0.5f);
        // Euler angles may come back as 353.1 where the body turned by -6.9. DeltaAngle brings
        // both forms to the signed angle, which the negative impulse needs.
        EXPECT_NEAR(engine::DeltaAngle(0, rb.transform().eulerAngles().z), expectedDegrees, 0.5f);
    }
}

TEST(Rigidbody2DForces, TorqueAndForceAtAPointSpinTheBody) {
    PhysicsWorld w;
    Rigidbody2D& spun = w.FloatingBox("Spun");
    Rigidbody2D& pushed = w.FloatingBox("Pushed", {5, 0});
    w.Step();
    spun.AddTorque(1, Mode::Force);
    // The point lies 0.5 to the right of the centre at (5, 0), so an upward impulse of 10 also
    // gives a turning impulse of 0.5 * 10 = 5 counter-clockwise.
    pushed.AddForceAtPosition({0, 10}, {5.5f, 0}, Mode::Impulse);  // up, at the right edge
    w.Step();
    // A torque of 1 on an inertia of 1/6 for 0.02 s gives 0.12 rad/s, about 6.9 degrees per
    // second.
    EXPECT_NEAR(spun.angularVelocity, 1 / (1.0f / 6.0f) * 0.02f * 57.29578f, 0.01f);
    // Where the impulse acts does not change the push on the centre: 10 on a mass of 1 is a
    // velocity of 10, spin or no spin.
    EXPECT_NEAR(pushed.velocity.y, 10, 1e-3f);
    EXPECT_GT(pushed.angularVelocity, 0) << "pushing the right edge up turns it counter-clockwise";
}

TEST(Rigidbody2DForces, ForcesOnBodiesThatCannotMoveAreDropped) {
    PhysicsWorld w;
    Rigidbody2D& frozen = w.FloatingBox("Frozen");
    Rigidbody2D& kinematic = w.FloatingBox("Kinematic", {3, 0});
    w.Step();
    // The flag and the body type change after the last step and the impulses follow at once.
    // Dropping them therefore has to go by the fields as written, even though no step has passed
    // since.
    frozen.simulated = false;
    kinematic.bodyType = Rigidbody2D::BodyType::Kinematic;
    frozen.AddForce({0, 5}, Mode::Impulse);
    kinematic.AddForce({0, 5}, Mode::Impulse);
    w.Step();
    // Simulating again for one step brings out an impulse that was merely held back: it would show
    // as a velocity of 5.
    frozen.simulated = true;
    w.Step();
    EXPECT_EQ(frozen.velocity, Vec2(0, 0)) << "not kept for later either";
    EXPECT_EQ(kinematic.velocity, Vec2(0, 0));
}

TEST(Rigidbody2DDrag, DampsVelocityEachStep) {
    struct Case {
        float linearDrag, angularDrag;
    } cases[] = {{0, 0}, {1, 0.5f}, {5, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.linearDrag);
        PhysicsWorld w;
        Rigidbody2D& rb = w.FloatingBox("Body");
        rb.linearDrag = c.linearDrag;
        rb.angularDrag = c.angularDrag;
        rb.velocity = {10, 0};
        rb.angularVelocity = 90;
        w.Step();
        // Each step divides the speed by 1 + dt * drag and does not subtract a fixed amount, so
        // drag alone cannot reverse the motion. Linear drag 5 gives 10 / 1.1 = 9.09, and angular
        // drag 7 gives 90 / 1.14 = 78.9.
        EXPECT_NEAR(rb.velocity.x, 10 / (1 + 0.02f * c.linearDrag), 1e-4f);
        EXPECT_NEAR(rb.angularVelocity, 90 / (1 + 0.02f * c.angularDrag), 1e-3f);
    }
}

TEST(Rigidbody2DGravity, GravityScaleMultipliesTheFall) {
    for (float scale : {1.0f, 0.0f, 2.0f, -0.5f}) {
        SCOPED_TRACE(scale);
        PhysicsWorld w;
        Rigidbody2D& rb = w.Box("Body", {0, 10});
        rb.gravityScale = scale;
        w.Step(10);
        // Ten steps last 0.2 s, so a scale of 1 gives -1.962 and a scale of -0.5 gives 0.981,
        // which is a fall upwards.
        EXPECT_NEAR(rb.velocity.y, -kG * scale * 0.2f, 1e-3f);
        EXPECT_NEAR(rb.transform().position().y, rb.position().y, 1e-6f) << "pose written back";
    }
}

TEST(Rigidbody2DBodyType, SwitchesAtRunTime) {
    PhysicsWorld w;
    Rigidbody2D& rb = w.Box("Body", {0, 10});
    w.Step(5);
    EXPECT_LT(rb.velocity.y, 0) << "dynamic: falls";

    rb.bodyType = Rigidbody2D::BodyType::Static;
    // The switch takes effect in this step, so the height to hold is read only after it.
    w.Step();
    const float y = rb.position().y;
    w.Step(10);
    EXPECT_EQ(rb.position().y, y) << "static: stays put";
    EXPECT_EQ(rb.velocity, Vec2(0, 0));

    rb.bodyType = Rigidbody2D::BodyType::Kinematic;
    // Set after the type has changed: the static phase left the velocity at zero, so the kinematic
    // body needs a new one. At 1 per second, 10 steps carry it 0.2.
    rb.velocity = {1, 0};
    w.Step(10);
    EXPECT_NEAR(rb.position().x, 0.2f, 1e-4f) << "kinematic: moves by its velocity";
    EXPECT_NEAR(rb.position().y, y, 1e-5f) << "kinematic: no gravity";

    rb.bodyType = Rigidbody2D::BodyType::Dynamic;
    w.Step(5);
    // Five steps from rest fall about 0.06, well beyond the 0.01 asked for.
    EXPECT_LT(rb.position().y, y - 0.01f) << "dynamic again: falls again";
}

TEST(Rigidbody2DBodyType, StaticBodyHoldsUpADynamicOne) {
    PhysicsWorld w;
    Rigidbody2D& shelf = w.Box("Shelf", {0, 0}, {4, 1});
    shelf.bodyType = Rigidbody2D::BodyType::Static;
    Rigidbody2D& box = w.Box("Crate", {0, 2});
    w.Step(100);
    // The shelf's top is at 0.5 and the crate is half a unit from centre to bottom, so it rests at
    // 1.0. The tolerance leaves room for the small gap or overlap the solver allows between
    // touching shapes.
    EXPECT_NEAR(box.position().y, 1.0f, 0.03f);
    EXPECT_EQ(shelf.position(), Vec2(0, 0));
}

TEST(Rigidbody2DSimulated, NotSimulatedStaysFrozenCollidesWithNothingAndKeepsItsVelocity) {
    PhysicsWorld w;
    Rigidbody2D& frozen = w.FloatingBox("Frozen", {0, 0});
    frozen.velocity = {0, 2};
    w.Step();
    frozen.simulated = false;
    w.Step();
    // Read after a step with the flag off. The body has moved for one step by now, so its place is
    // no longer the starting one.
    const Vec2 held = frozen.position();
    // Added only once the body is frozen, so an entry in the log could only come from the time it
    // was not simulated.
    auto& log = frozen.object().Add<test::ContactLog>();
    Rigidbody2D& faller = w.Box("Faller", {0, 3});
    // 60 steps are 1.2 s, in which the faller drops about 7 units from y = 3, right through where
    // the frozen box stands.
    w.Step(60);
    EXPECT_EQ(frozen.position(), held);
    EXPECT_EQ(frozen.velocity, Vec2(0, 2)) << "kept for later";
    EXPECT_LT(faller.position().y, held.y - 2) << "fell through the frozen body";
    EXPECT_TRUE(log.log.empty());

    faller.simulated = false;
    frozen.simulated = true;
    w.Step();
    EXPECT_NEAR(frozen.position().y, held.y + 2 * 0.02f, 1e-4f) << "moves on with the kept velocity";
}

TEST(Rigidbody2DTransform, TransformSetByCodeTeleportsTheBody) {
    PhysicsWorld w;
    Rigidbody2D& rb = w.Box("Body", {0, 10});
    w.Step(10);
    rb.transform().SetPositionAndRotation(Vec3(5, 20, 0), engine::RotationZ(30));
    // Ten steps of falling from y = 10 are still in force here. The formula gives 0.196 while
    // stepwise integration gives about 0.216, which the tolerance covers.
    EXPECT_NEAR(rb.position().y, 10 - 0.5f * kG * 0.04f, 0.05f) << "moves at the next step, not before";
    w.Step();
    EXPECT_NEAR(rb.position().x, 5, 1e-4f);
    // The step that carries out the teleport also moves the body on. It was falling at about 2
    // units per second, so it ends some 0.04 below 20.
    EXPECT_NEAR(rb.position().y, 20, 0.1f);
    EXPECT_NEAR(rb.rotation(), 30, 1e-3f);
    EXPECT_LT(rb.velocity.y, -1) << "a teleport keeps the velocity";
}

TEST(Rigidbody2DTransform, ChildBodyFollowsAMovingParent) {
    PhysicsWorld w;
    engine::Object& cart = w.Make("Cart", {0, 0});
    engine::Object& rider = w.Make("Rider", {1, 0}, &cart);
    rider.Add<engine::BoxCollider2D>();
    Rigidbody2D& rb = rider.Add<Rigidbody2D>();
    rb.bodyType = Rigidbody2D::BodyType::Kinematic;
    w.Step();
    // Only the parent is written. The rider keeps its offset of (1, 0) and should arrive at (11,
    // 4).
    cart.transform().SetPosition(Vec3(10, 4, 0));
    w.Step();
    EXPECT_NEAR(rb.position().x, 11, 1e-4f);
    EXPECT_NEAR(rb.position().y, 4, 1e-4f);
    // The pose is written back to the rider's transform after steps, so a parent move applied
    // again on top of it would show as drift during these.
    w.Step(10);
    EXPECT_NEAR(rb.position().x, 11, 1e-4f) << "the parent's move counts once, not every step";
}

TEST(Rigidbody2DTransform, StaticCollidersFollowTheirTransformsAndWakeWhatRestsOnThem) {
    PhysicsWorld w;
    engine::Object& level = w.Make("Level", {0, 0});
    engine::Object& ledge = w.Make("Ledge", {0, -0.5f}, &level);
    ledge.Add<engine::BoxCollider2D>().size = {4, 1};
    Rigidbody2D& box = w.Box("Crate", {0, 0.5f});
    w.Step(100);
    ASSERT_FALSE(box.IsAwake()) << "at rest long enough to sleep";
    level.transform().SetPosition(Vec3(0, -2, 0));  // the parent moves, not the collider's own object
    w.Step(100);
    // The ledge's centre is now at -2.5 and its top at -2, so the crate rests with its centre at
    // -1.5.
    EXPECT_NEAR(box.position().y, -1.5f, 0.03f) << "woke and fell onto the ledge's new place";
    ledge.transform().SetLocalRotation(engine::RotationZ(90));  // now 1 wide and 4 tall
    // The turned ledge reaches from -4.5 to -0.5 and would overlap the crate resting at -1.5.
    // Lifting the crate first makes it land on top, with its centre at 0.
    box.transform().SetPosition(Vec3(0, 3, 0));
    w.Step(100);
    EXPECT_NEAR(box.position().y, -2.5f + 2 + 0.5f, 0.03f) << "the turned ledge stands 4 tall around y = -2.5";
}

TEST(Rigidbody2DTransform, WriteBackKeepsDepthAndTilt) {
    PhysicsWorld w;
    engine::Object& o = w.Make("Tilted", {0, 5});
    // Box2D holds only x, y and one angle. The depth of 3 and the tilt of 20 about x exist in the
    // transform alone, so writing the pose back has to merge with them and not replace them.
    o.transform().SetPositionAndRotation(Vec3(0, 5, 3), engine::Euler(Vec3(20, 0, 30)));
    o.Add<engine::BoxCollider2D>();
    Rigidbody2D& rb = o.Add<Rigidbody2D>();
    rb.angularDrag = 0;
    rb.angularVelocity = 45;
    w.Step(20);
    const Vec3 e = o.transform().eulerAngles();
    EXPECT_NEAR(o.transform().position().z, 3, 1e-5f);
    EXPECT_NEAR(e.x, 20, 1e-2f);
    EXPECT_NEAR(engine::DeltaAngle(0, e.y), 0, 1e-2f);
    // 20 steps are 0.4 s, so 45 degrees per second adds 18 to the starting 30.
    EXPECT_NEAR(e.z, 30 + 45 * 0.4f, 0.05f);
    EXPECT_NEAR(o.transform().position().y, rb.position().y, 1e-5f);
    EXPECT_LT(rb.position().y, 5 - 0.5f);
}

TEST(Rigidbody2DInterpolation, RendersBetweenStepsWithoutDisturbingTheBody) {
    PhysicsWorld w;
    Rigidbody2D& smooth = w.FloatingBox("Smooth", {0, 0});
    Rigidbody2D& plain = w.FloatingBox("Plain", {0, 3});
    smooth.interpolation = Rigidbody2D::Interpolation::Interpolate;
    smooth.velocity = plain.velocity = {5, 0};
    // Two steps give the interpolation both an earlier and a later pose to work between.
    w.Step(2);
    // Frames of 0.01 s: every other frame has no step and shows a pose between the last two steps.
    for (int frame = 0; frame < 40; ++frame) {
        w.engine.Frame(0.01f);
        ASSERT_FLOAT_EQ(smooth.position().x, plain.position().x) << "frame " << frame << ": true pose unaffected";
        const float shown = smooth.transform().position().x;
        // At 5 units per second one step covers 0.1, so the shown place may trail the true one by
        // at most that much.
        const float last = smooth.position().x, before = last - 5 * 0.02f;
        EXPECT_GE(shown, before - 1e-4f) << "frame " << frame;
        EXPECT_LE(shown, last + 1e-4f) << "frame " << frame;
        EXPECT_EQ(plain.transform().position().x, plain.position().x);
    }
    // Two whole steps and 40 frames of 0.01 s make 0.44 s, so x is 2.2. An in-between pose read
    // back into the body would leave it short of this.
    EXPECT_NEAR(smooth.position().x, 5 * (0.04f + 0.4f), 1e-3f);
}

TEST(Rigidbody2DInterpolation, CodeMovingAnInterpolatedBodyStillTeleportsIt) {
    PhysicsWorld w;
    Rigidbody2D& rb = w.FloatingBox("Smooth");
    rb.interpolation = Rigidbody2D::Interpolation::Interpolate;
    rb.velocity = {5, 0};
    w.Step(3);
    w.engine.Frame(0.01f);  // shows an in-between pose
    // The transform held a pose the physics itself had put there for display, which must not count
    // as a teleport, while this write must.
    rb.transform().SetPosition(Vec3(-20, 1, 0));
    w.engine.Frame(0.01f);
    // The two frames of 0.01 s add up to one step. The body jumps to -20 and then moves on by 5 *
    // 0.02 = 0.1 in that same step.
    EXPECT_NEAR(rb.position().x, -20 + 0.1f, 1e-3f);
    EXPECT_NEAR(rb.position().y, 1, 1e-5f);
}

// Adds a body to its object in Start and sets it up, as the wreck pieces are.
class BodyOnStart : public engine::Component {
public:
    // Mass, velocity and impulse are all set on a body that no step has seen yet, so they have to
    // be kept until it is set up.
    void Start() override {
        auto& rb = object().Add<Rigidbody2D>();
        rb.mass = 3;
        rb.velocity = {2, 0};
        rb.AddForce({0, 1.2f}, Mode::Impulse);
    }
};

TEST(Rigidbody2DRunTime, BodyAddedInStartIsSetUpBeforeTheNextStep) {
    PhysicsWorld w;
    w.Ground(0);
    engine::Object& piece = w.Make("Piece", {0, 5});
    piece.Add<engine::BoxCollider2D>();
    w.Step();  // a static collider until its body arrives
    piece.Add<BodyOnStart>();
    // Start has to run before this frame's fixed step, or the body would still be missing when the
    // checks below look for it.
    w.Step();
    auto* rb = piece.Get<Rigidbody2D>();
    ASSERT_NE(rb, nullptr);
    EXPECT_NEAR(rb->velocity.x, 2, 1e-4f);
    // 1.2 / 3 = 0.4 from the impulse, less 0.196 for one step of gravity, leaves about 0.204. With
    // a mass of 1 the impulse would give 1.2.
    EXPECT_NEAR(rb->velocity.y, 1.2f / 3 - kG * 0.02f, 1e-4f) << "impulse taken with the new mass";
    EXPECT_GT(rb->position().x, 0);
    // In 3 s at a speed of 2 the piece slides at most 6 to the side, so it is still above the
    // ground, which reaches to x = 20.
    w.Step(150);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.03f) << "its collider joined the body and lands on the ground";
}

TEST(Rigidbody2DRunTime, RemovingTheBodyLeavesItsColliderStatic) {
    PhysicsWorld w;
    Rigidbody2D& rb = w.Box("Block", {0, 0});
    // Kinematic, so the block stays at y = 0 during the step that ties its collider to the body.
    rb.bodyType = Rigidbody2D::BodyType::Kinematic;
    w.Step();
    // Destroys only the body component; the object and its collider stay. `rb` must not be used
    // from here on.
    w.engine.Destroy(rb);
    Rigidbody2D& box = w.Box("Crate", {0, 2});
    w.Step(100);
    EXPECT_NEAR(box.position().y, 1, 0.03f) << "rests on the block's collider";
}

}  // namespace
