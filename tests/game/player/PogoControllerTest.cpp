// Touch control, boost fuel, faces and body hits of the pogo.

#include <cmath>

#include "engine/render/ParticleEmitter.h"
#include "tests/game/player/PlayerWorld.h"

namespace playertest {
namespace {

using game::FaceStates;
using Mode = game::PogoController::PogoMode;

class PogoControllerTest : public PlayerWorld {
protected:
    bool Playing(const char* part) { return Part(part).Get<engine::ParticleEmitter>()->isPlaying(); }
    // Angular velocity (degrees per second) after one step that starts at rest with one tilt impulse of
    // 2 and the controller's angular drag of 7.
    float OneTiltStep() {
        const float radPerSec = 2.0f / Rb().inertia() / (1 + kStep * 7);
        return radPerSec * 180.0f / 3.14159265f;
    }
};

struct TiltCase {
    const char* name;
    Mode mode;
    std::vector<std::vector<float>> touches;  // one finger set per frame, in order
    int axis;                                 // horizontalAxis afterwards
    int spin;                                 // sign of the turn in the last step: +1 counter-clockwise
    const char* playing;                      // hydraulics emitter playing afterwards, or nullptr
};

class TiltTest : public PogoControllerTest, public ::testing::WithParamInterface<TiltCase> {};

TEST_P(TiltTest, OneFingerTiltsTowardsItsHalf) {
    const TiltCase& c = GetParam();
    Load("Space");
    Pogo().pogoMode = c.mode;
    Frames(1);
    for (const auto& t : c.touches) {
        Touch(t);
        Frames(1);
    }
    // One more step applies the torque of the last request (torque runs in the fixed step, input after it).
    Rb().angularVelocity = 0;
    Frames(1);
    EXPECT_EQ(Pogo().horizontalAxis, c.axis);
    if (c.spin == 0)
        EXPECT_NEAR(Rb().angularVelocity, 0, 1e-4);
    else
        EXPECT_NEAR(Rb().angularVelocity, c.spin * OneTiltStep(), OneTiltStep() * 0.02);
    EXPECT_EQ(Playing("HydroLeft"), c.playing && std::string(c.playing) == "HydroLeft");
    EXPECT_EQ(Playing("HydroRight"), c.playing && std::string(c.playing) == "HydroRight");
    EXPECT_FLOAT_EQ(Rb().angularDrag, 7) << "input handling keeps the drag at 7 whatever the template says";
}

INSTANTIATE_TEST_SUITE_P(
    Touches, TiltTest,
    ::testing::Values(
        TiltCase{"LeftHalf", Mode::Trials, {{100}}, -1, +1, "HydroRight"},
        TiltCase{"RightHalf", Mode::Trials, {{1200}}, 1, -1, "HydroLeft"},
        TiltCase{"LastPixelLeftOfMiddle", Mode::Trials, {{639}}, -1, +1, "HydroRight"},
        TiltCase{"MiddleColumnKeepsLeft", Mode::Trials, {{100}, {640}}, -1, +1, "HydroRight"},
        TiltCase{"MiddleColumnAloneDoesNothing", Mode::Trials, {{640}}, 0, 0, nullptr},
        // The right-hand effect still plays, so switching sides changes the torque but starts no effect.
        TiltCase{"SwitchSidesKeepsFirstEffect", Mode::Trials, {{100}, {1200}}, 1, -1, "HydroRight"},
        TiltCase{"ReleaseStops", Mode::Trials, {{100}, {}}, 0, 0, nullptr},
        TiltCase{"TwoFingersStopTilting", Mode::Trials, {{100}, {100, 1200}}, 0, 0, nullptr},
        TiltCase{"MenuIgnoresFinger", Mode::Menu, {{100}}, 0, 0, nullptr},
        TiltCase{"EndlessTilts", Mode::Endless, {{1200}}, 1, -1, "HydroLeft"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PogoControllerTest, DisablingStopsTiltAndBoost) {
    Load("Space");
    Touch({100});
    Frames(2);
    Pogo().SetEnabled(false);
    EXPECT_EQ(Pogo().horizontalAxis, 0);
    EXPECT_FALSE(Playing("HydroRight"));
    Rb().angularVelocity = 0;
    Frames(1);
    EXPECT_NEAR(Rb().angularVelocity, 0, 1e-4);
}

struct BoostCase {
    const char* name;
    float angle;          // pogo rotation, degrees counter-clockwise
    engine::Vec2 along;   // the stick's up direction
};

class BoostDirectionTest : public PogoControllerTest, public ::testing::WithParamInterface<BoostCase> {};

TEST_P(BoostDirectionTest, TwoFingersPushAlongTheStickAndDrainFuel) {
    const BoostCase& c = GetParam();
    Load("Space");
    PogoObject().transform().SetRotation(engine::RotationZ(c.angle));
    Frames(1);
    Touch({100, 1200});
    Frames(10);
    // 150 fuel per second of boost, 0.02 s per frame.
    EXPECT_NEAR(Pogo().boostCurrentFuel, 100 - 10 * 3, 1e-3);
    EXPECT_TRUE(Playing("Flame"));
    EXPECT_EQ(Faces().currentState, FaceStates::State::Boost);
    // A force of 200 x frame time newtons: 4 N on 1 kg for 0.02 s adds 0.08 m/s per step; the first
    // frame's force waits for the second frame's step.
    const engine::Vec2 v = Rb().velocity;
    EXPECT_NEAR(v.x, c.along.x * 0.08f * 9, 1e-3);
    EXPECT_NEAR(v.y, c.along.y * 0.08f * 9, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Angles, BoostDirectionTest,
                         ::testing::Values(BoostCase{"Upright", 0, {0, 1}}, BoostCase{"TiltedLeft", 90, {-1, 0}},
                                           BoostCase{"TiltedRight", -30, {0.5f, 0.8660254f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PogoControllerTest, HeldBoostEmptiesTheTankThenFiresSingleFramesOnceASecond) {
    Load("Space");
    Frames(1);
    Touch({100, 1200});
    Frames(33);
    EXPECT_NEAR(Pogo().boostCurrentFuel, 1, 1e-3);
    Frames(1);
    EXPECT_EQ(Pogo().boostCurrentFuel, 0) << "never below 0";
    const float emptied = Pogo().lastRecharge;

    // Within a second of the last boost frame nothing refills, and an empty tank does not boost.
    Frames(45);
    EXPECT_EQ(Pogo().boostCurrentFuel, 0);
    EXPECT_FALSE(Playing("Flame"));
    EXPECT_EQ(Faces().currentState, FaceStates::State::Idle);
    EXPECT_EQ(Pogo().lastRecharge, emptied);

    // Then one frame of recharge (20 x 0.02) is followed by one frame of boost that empties it again.
    int boostFrames = 0;
    float most = 0;
    float previous = emptied;
    for (int i = 0; i < 150; ++i) {  // 3 s
        Frames(1);
        most = std::max(most, Pogo().boostCurrentFuel);
        if (Pogo().lastRecharge != previous) {
            ++boostFrames;
            EXPECT_GT(Pogo().lastRecharge, previous + 1) << "boost frames at least a second apart";
            previous = Pogo().lastRecharge;
        }
    }
    EXPECT_GE(boostFrames, 2);
    EXPECT_LE(boostFrames, 3);
    EXPECT_NEAR(most, 0.4f, 1e-3);
}

TEST_F(PogoControllerTest, ReleasedTankRefillsFromOneSecondAfterTheLastBoostFrame) {
    Load("Space");
    Frames(1);
    Touch({100, 1200});
    Frames(40);
    ASSERT_EQ(Pogo().boostCurrentFuel, 0);
    const float last = Pogo().lastRecharge;
    Touch({});
    while (Now() < last + 0.98f) Frames(1);
    EXPECT_EQ(Pogo().boostCurrentFuel, 0);
    while (Now() < last + 2.0f - 1e-3f) Frames(1);
    EXPECT_NEAR(Pogo().boostCurrentFuel, 20, 0.5f);  // 20 per second
    Seconds(5);
    EXPECT_EQ(Pogo().boostCurrentFuel, 100) << "full at 100, never above";
}

TEST_F(PogoControllerTest, MenuPogoNeverBoostsButStillRecharges) {
    Load("Space");
    Pogo().pogoMode = Mode::Menu;
    Pogo().boostCurrentFuel = 50;
    Touch({100, 1200});
    Frames(10);
    EXPECT_EQ(Pogo().boostCurrentFuel, 50);
    EXPECT_FALSE(Playing("Flame"));
    EXPECT_EQ(Faces().currentState, FaceStates::State::Idle);
    EXPECT_NEAR(glm::length(Rb().velocity), 0, 1e-5);

    Touch({});
    Seconds(2);  // more than 1 s since creation: refills at 20 per second
    EXPECT_NEAR(Pogo().boostCurrentFuel, 50 + 20 * (2.0f - (1.0f - 0.2f)), 0.5f);
}

// --- Faces -------------------------------------------------------------------------------------------

TEST_F(PogoControllerTest, AnOlderUnlockEndsANewerLock) {
    Load("Space");
    Frames(1);
    const float t0 = Now();
    Faces().LockCurrentState(FaceStates::State::Stomp, 0.4f);
    Seconds(0.3f);
    Faces().LockCurrentState(FaceStates::State::Stomp, 0.6f);
    while (Now() < t0 + 0.37f) Frames(1);  // mid-frame bounds: no wait ends on them
    EXPECT_TRUE(Faces().locked);
    EXPECT_EQ(Faces().currentState, FaceStates::State::Stomp) << "the controller's idle rewrite obeys the lock";
    while (Now() < t0 + 0.44f) Frames(1);
    EXPECT_FALSE(Faces().locked) << "the 0.4 s lock's unlock also ends the 0.6 s lock";
    EXPECT_EQ(Faces().currentState, FaceStates::State::Idle);
}

TEST_F(PogoControllerTest, BoostingDuringAStompLockShowsBoostOnlyAfterTheLock) {
    Load("Space");
    Frames(1);
    Faces().LockCurrentState(FaceStates::State::Stomp, 0.3f);
    Touch({100, 1200});
    Seconds(0.2f);
    EXPECT_EQ(Faces().currentState, FaceStates::State::Stomp);
    Seconds(0.2f);
    EXPECT_EQ(Faces().currentState, FaceStates::State::Boost);
}

// --- Body hits ---------------------------------------------------------------------------------------

struct HitCase {
    const char* name;
    bool onBody;          // the collider tagged "PlayerFuelTank", or the spring foot
    engine::Vec2 speed;   // relative velocity of the contact
    bool dies;
    size_t sparks;
};

class HitTest : public PogoControllerTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTest, OnlyBodyHitsSparkAndOnlyStrictlyFasterThanTheThresholdKill) {
    const HitCase& c = GetParam();
    Load("Space");
    Frames(10);  // past the first 0.1 s, before which no spark is due
    const engine::Vec2 normal(0.6f, 0.8f);
    Pogo().OnCollisionEnter(Contact(c.onBody ? BodyCollider() : FootCollider(), c.speed, {1, 2}, normal));
    EXPECT_EQ(Pogo().isDead, c.dies);
    ASSERT_EQ(Count("Spark"), c.sparks);
    if (c.sparks) {
        const engine::Transform& t = E().FindWithTag("Spark")->transform();
        EXPECT_NEAR(glm::length(t.position() - engine::Vec3(1, 2, 0)), 0, 1e-5) << "at the contact point, z 0";
        EXPECT_NEAR(glm::length(t.forward() - engine::Vec3(normal, 0)), 0, 1e-5) << "forward along the normal";
    }
}

INSTANTIATE_TEST_SUITE_P(Hits, HitTest,
                         ::testing::Values(HitCase{"AtThreshold", true, {15, 0}, false, 1},
                                           HitCase{"JustAbove", true, {-15.01f, 0}, true, 1},
                                           HitCase{"DiagonalAtThreshold", true, {9, 12}, false, 1},
                                           HitCase{"DiagonalAbove", true, {9, 12.02f}, true, 1},
                                           HitCase{"SoftBodyHit", true, {2, 0}, false, 1},
                                           HitCase{"FootHitsNeverCount", false, {100, 0}, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PogoControllerTest, SparksAtMostOnceATenthOfASecond) {
    Load("Space");
    Frames(10);
    auto hit = [&] { Pogo().OnCollisionEnter(Contact(BodyCollider(), {3, 0})); };
    hit();
    Frames(3);  // 0.06 s
    hit();
    EXPECT_EQ(Count("Spark"), 1u);
    Frames(3);  // 0.12 s after the first
    hit();
    EXPECT_EQ(Count("Spark"), 2u);
}

TEST_F(PogoControllerTest, DeadRiderIgnoresHits) {
    Load("Space");
    Frames(10);
    Pogo().Die();
    Pogo().OnCollisionEnter(Contact(BodyCollider(), {40, 0}));
    EXPECT_EQ(Count("Spark"), 0u);
}

struct WallCase {
    const char* name;
    float speed;    // towards the wall, 14 m away
    float seconds;  // long enough to reach it, shorter than a respawn after
    bool dies;
};

class WallTest : public PogoControllerTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallTest, FlungIntoAWall) {
    const WallCase& c = GetParam();
    Load("Space");
    Frames(1);
    Rb().velocity = {-c.speed, 0};
    Seconds(c.seconds);
    EXPECT_EQ(Pogo().isDead, c.dies);
    EXPECT_GE(Count("Spark"), 1u) << "the body hit the wall";
    EXPECT_EQ(Count("Wreck"), c.dies ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Speeds, WallTest, ::testing::Values(WallCase{"Slow", 6, 3.5f, false}, WallCase{"Fast", 30, 1.5f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace playertest
