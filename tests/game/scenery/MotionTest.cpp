// Spinners and the spin / bob / pulse animator.

#include <cmath>

#include "game/scenery/AnimationScript.h"
#include "game/scenery/Rotate.h"
#include "tests/game/scenery/SceneryWorld.h"

namespace scenerytest {
namespace {

// Checks motion by its result: each test builds an object, sets the component's fields, brings it
// to life, runs a known number of frames or seconds and compares the transform with values worked
// out by hand. Fields go in before the object goes live, so a component's start-up code sees them.
// The turning tests compare world axes rather than quaternions, which would differ in sign for the
// same turn. Frame times such as 1/64 and 1/32 add up exactly in floating point, so phase changes
// land on a predictable frame.
void ExpectNear(const engine::Vec3& a, const engine::Vec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance) << "x";
    EXPECT_NEAR(a.y, b.y, tolerance) << "y";
    EXPECT_NEAR(a.z, b.z, tolerance) << "z";
}

// --- Rotate ----------------------------------------------------------------------------------------

struct RotateCase {
    const char* name;
    float speed;
    float startZ;  // initial rotation about z, degrees
    float seconds;
    float dt;
    engine::Vec3 up;       // the object's up axis afterwards, world space
    engine::Vec3 forward;  // and its forward (z) axis
};

// SceneryWorld already derives from the gtest Test class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class RotateTest : public SceneryWorld, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(RotateTest, TurnsAboutItsOwnXAxisBySpeedTimesTime) {
    const RotateCase& c = GetParam();
    engine::Object& o = Build("Spinner");
    o.transform().SetLocalRotation(engine::RotationZ(c.startZ));
    o.Add<game::Rotate>().speed = c.speed;
    Live(o);
    Seconds(c.seconds, c.dt);
    ExpectNear(o.transform().up(), c.up);
    ExpectNear(o.transform().forward(), c.forward);
}

// Backwards turns -50 degrees in its one second, so up tips from (0, 1, 0) to (0, c50, -s50),
// about (0, 0.643, -0.766).
const float s50 = std::sin(glm::radians(50.0f)), c50 = std::cos(glm::radians(50.0f));

// Speed is in degrees per second: 100 for 0.9 s is 90 degrees, which takes up onto +z and forward
// onto -y. The first two cases reach that in 54 and in 18 frames, so the turn must scale with
// frame time.
INSTANTIATE_TEST_SUITE_P(
    Speeds, RotateTest,
    ::testing::Values(RotateCase{"DefaultQuarterTurn", 100, 0, 0.9f, 1.0f / 60, {0, 0, 1}, {0, -1, 0}},
                      RotateCase{"SameAtTwentyFps", 100, 0, 0.9f, 1.0f / 20, {0, 0, 1}, {0, -1, 0}},
                      RotateCase{"Backwards", -50, 0, 1, 1.0f / 60, {0, c50, -s50}, {0, s50, c50}},
                      // Turned 90 degrees about z first, its own x axis is the world's y.
                      RotateCase{"OwnAxisNotWorld", 90, 90, 1, 1.0f / 60, {0, 0, 1}, {1, 0, 0}},
                      RotateCase{"Still", 0, 0, 1, 1.0f / 60, {0, 1, 0}, {0, 0, 1}}),
    Named{});

// --- AnimationScript -------------------------------------------------------------------------------

class AnimationScriptTest : public SceneryWorld {
protected:
    // Returns the script with its object not yet live, so the caller can still set fields and must
    // then call Live. The placement (1, 2, 3) is off the origin, so a script that overwrote the
    // position instead of offsetting it would show.
    game::AnimationScript& Make(engine::Quat rotation = {1, 0, 0, 0}) {
        engine::Object& o = Build("Prop", {1, 2, 3});
        o.transform().SetLocalRotation(rotation);
        script = &o.Add<game::AnimationScript>();
        script->isAnimated = true;
        return *script;
    }
    engine::Transform& T() { return script->transform(); }
    // Null until Make runs, and T() dereferences it, so each test calls Make first.
    game::AnimationScript* script = nullptr;
};

// All three effects are switched on with settings that would visibly move the object within two
// seconds, leaving the master switch as the one thing that holds it still. The float timer must
// stay at 0 as well, so no phase builds up while switched off.
TEST_F(AnimationScriptTest, MasterSwitchOffDoesNothing) {
    game::AnimationScript& a = Make();
    a.isAnimated = false;
    a.isRotating = a.isFloating = a.isScaling = true;
    a.rotationAngle = {0, 0, 90};
    a.rotationSpeed = 1;
    a.floatSpeed = 0.1f;
    a.floatRate = 0.5f;
    a.startScale = {1, 1, 1};
    a.endScale = {3, 3, 3};
    a.scaleSpeed = 2;
    a.scaleRate = 0.5f;
    Live(a.object());
    Seconds(2);
    EXPECT_EQ(T().localPosition(), engine::Vec3(1, 2, 3));
    EXPECT_EQ(T().localRotation(), engine::Quat(1, 0, 0, 0));
    EXPECT_EQ(T().localScale(), engine::Vec3(1, 1, 1));
    EXPECT_EQ(a.floatTimer(), 0);
}

TEST_F(AnimationScriptTest, SpinsInItsOwnSpaceByAngleTimesSpeed) {
    game::AnimationScript& a = Make(engine::RotationZ(90));
    a.isRotating = true;
    a.rotationAngle = {0, 90, 0};  // about its own y, which starts as the world's -x
    // 90 degrees times 0.5 per second over 2 seconds makes the quarter turn checked below.
    a.rotationSpeed = 0.5f;
    Live(a.object());
    Seconds(2);
    // 90 degrees about its own y: its forward turns onto its former right, the world's +y.
    ExpectNear(T().forward(), {0, 1, 0});
    ExpectNear(T().up(), {-1, 0, 0});
    EXPECT_EQ(T().localPosition(), engine::Vec3(1, 2, 3));
}

struct BobCase {
    const char* name;
    engine::Vec3 eulerDegrees;  // placement
    engine::Vec3 axis;          // world direction of the object's own z axis
};

class BobTest : public AnimationScriptTest, public ::testing::WithParamInterface<BobCase> {};

// The direction first flips after one rate, here 1 s, and then every 2 s, which keeps the swing
// centred on the start instead of running between the start and one side.
TEST_P(BobTest, SwingsEvenlyAboutItsPlacedPositionAlongItsOwnZ) {
    const BobCase& c = GetParam();
    game::AnimationScript& a = Make(engine::Euler(c.eulerDegrees));
    a.isFloating = true;
    a.floatSpeed = 0.01f;
    a.floatRate = 1;
    Live(a.object());
    const engine::Vec3 start = T().position();
    // Signed distance from the start along the expected axis; a negative value means the far side
    // of the placement.
    auto along = [&] { return glm::dot(T().position() - start, c.axis); };
    // 0.01 per frame at 64 frames a second (a frame time that sums exactly): half a swing out, then
    // full swings about the start.
    const struct { float seconds, distance; } marks[] = {{1, 0.64f}, {2, 0.0f}, {3, -0.64f}, {4, 0.0f}, {5, 0.64f}, {7, -0.64f}};
    float elapsed = 0;
    for (const auto& m : marks) {
        // Marks are absolute times, so only the gap since the previous mark is run.
        Seconds(m.seconds - elapsed, 1.0f / 64);
        elapsed = m.seconds;
        EXPECT_NEAR(along(), m.distance, 2e-3f) << "at " << m.seconds << " s";
        // Taking away the part along the axis leaves just the sideways drift, which has to be
        // zero.
        EXPECT_NEAR(glm::length(T().position() - start - along() * c.axis), 0, 1e-4) << "off its own z axis";
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, BobTest,
                         ::testing::Values(BobCase{"Unrotated", {0, 0, 0}, {0, 0, 1}},
                                           BobCase{"TippedBackBobsUp", {-90, 0, 0}, {0, 1, 0}},
                                           BobCase{"TurnedAboutY", {0, 90, 0}, {1, 0, 0}}),
                         Named{});

// Ten frames of 0.01 give 0.1; a step scaled by time would give 0.01 over the same second. The
// rate of 100 s keeps the direction from flipping during the run, and 3 is the z that Make places
// the object at.
TEST_F(AnimationScriptTest, BobStepIsPerFrameNotPerSecond) {
    game::AnimationScript& a = Make();
    a.isFloating = true;
    a.floatSpeed = 0.01f;
    a.floatRate = 100;
    Live(a.object());
    Frames(10, 0.1f);  // one second in ten frames
    EXPECT_NEAR(T().position().z - 3, 0.1f, 1e-5);
}

struct PulseCase {
    const char* name;
    float scaleSpeed;
    float scaleRate;
    // Counted in frames, not seconds, because the cases look at the very frame on which the goal
    // flips.
    int frames;
    float dt;
    float scale;  // every axis, starting at 1 between startScale 1 and endScale 2
    bool scalingUp;
};

class PulseTest : public AnimationScriptTest, public ::testing::WithParamInterface<PulseCase> {};

TEST_P(PulseTest, EasesTowardsTheCurrentGoalAndSwitchesEachRate) {
    const PulseCase& c = GetParam();
    game::AnimationScript& a = Make();
    a.isScaling = true;
    a.startScale = {1, 1, 1};
    a.endScale = {2, 2, 2};
    a.scaleSpeed = c.scaleSpeed;
    a.scaleRate = c.scaleRate;
    Live(a.object());
    Frames(c.frames, c.dt);
    ExpectNear(T().localScale(), {c.scale, c.scale, c.scale}, 1e-4f);
    EXPECT_EQ(a.scalingUp(), c.scalingUp);
}

INSTANTIATE_TEST_SUITE_P(
    Pulses, PulseTest,
    // Frames of 1/32 s sum exactly, so a rate of 5/32 s ends a phase on the fifth frame.
    ::testing::Values(PulseCase{"TenthOfTheWayPerFrame", 3.2f, 10, 1, 1.0f / 32, 1.1f, true},
                      PulseCase{"SlowsNearTheGoal", 3.2f, 10, 2, 1.0f / 32, 1.19f, true},
                      PulseCase{"FractionClampsToOne", 100, 10, 1, 1.0f / 32, 2, true},
                      PulseCase{"BeforeTheRate", 100, 5.0f / 32, 4, 1.0f / 32, 2, true},
                      PulseCase{"SwitchesAtTheRate", 100, 5.0f / 32, 5, 1.0f / 32, 2, false},
                      PulseCase{"HeadsBackToStart", 100, 5.0f / 32, 6, 1.0f / 32, 1, false},
                      PulseCase{"AndOutAgain", 100, 5.0f / 32, 11, 1.0f / 32, 2, true}),
    Named{});

}  // namespace
}  // namespace scenerytest
