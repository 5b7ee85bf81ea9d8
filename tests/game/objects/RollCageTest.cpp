// Roll cages (push limit, start delay, reset after a death) and enemy wheels (patrol drive).

#include <glm/geometric.hpp>

#include "game/objects/EnemyWheel.h"
#include "game/objects/RollCage.h"
#include "game/player/Checkpoint.h"
#include "tests/game/objects/ObjectWorld.h"

namespace objectstest {
namespace {

using engine::Rigidbody2D;
using engine::Vec3;

// Checks a cage that rolls by being pushed and a wheel that drives itself to and fro, by timing
// what they do and by setting their bodies to chosen speeds and places. The cage cases follow its
// cycle: a delay of two seconds, the push up to a speed limit, and the return and new delay after
// the rider's death. The wheel cases mostly set up a state, run one frame and read what the
// component computed from it. Objects are looked up by name, so Load comes first.
class RollCageTest : public ObjectWorld {
protected:
    game::RollCage& Cage() { return C<game::RollCage>("RollCage"); }
    Rigidbody2D& CageRb() { return C<Rigidbody2D>("RollCage"); }
    game::EnemyWheel& Wheel() { return C<game::EnemyWheel>("EnemyWheel"); }
    Vec3 Pos(const char* name) { return Obj(name).transform().position(); }
    // Keeps y and z and leaves the velocity alone, so callers set the velocity themselves.
    void SetX(const char* name, float x) {
        Vec3 p = Pos(name);
        p.x = x;
        Obj(name).transform().SetPosition(p);
    }
};

TEST_F(RollCageTest, ACageStartsRollingRightTwoSecondsAfterItsFirstFrame) {
    Load("RollCage");
    ParkPogo();
    const float t0 = Now();
    const Vec3 start = Pos("RollCage");
    Until(t0 + 1.95f);
    EXPECT_FALSE(Cage().started);
    EXPECT_NEAR(Pos("RollCage").x, start.x, 0.01f);
    Until(t0 + 2.05f);
    EXPECT_TRUE(Cage().started);
    Seconds(3);
    EXPECT_GT(Pos("RollCage").x, start.x + 2);
    EXPECT_GT(CageRb().velocity.x, 1);
    // A push given just below the limit can carry the cage slightly past it, hence the margin.
    EXPECT_LE(CageRb().velocity.x, game::RollCage::kSpeedLimit + 0.1f);
}

TEST_F(RollCageTest, TheCageIsPushedOnlyBelowThreeAndAHalfUnitsPerSecondToTheRight) {
    Load("RollCage", false);
    ParkPogo();
    // High up and without gravity nothing touches the cage, so the push alone can change its
    // speed.
    Obj("RollCage").transform().SetPosition({0, 6, 0});
    Seconds(2.1f);
    ASSERT_TRUE(Cage().started);
    // The force is kPush × step; divided by the mass it is an acceleration, and the second step
    // turns that into speed.
    const float push = game::RollCage::kPush * kStep / CageRb().mass * kStep;  // speed gained per step
    struct Case {
        float vx;
        bool pushed;
    };
    // The limit itself is not pushed, 3.5 stays 3.5. The speed is taken with its sign, so a cage
    // rolling left at 2 is pushed as well.
    for (const Case& c : {Case{3.5f, false}, Case{5, false}, Case{3.4f, true}, Case{0, true}, Case{-2, true}}) {
        SCOPED_TRACE(c.vx);
        CageRb().velocity = {c.vx, 0};
        Frames(1);
        EXPECT_NEAR(CageRb().velocity.x, c.vx + (c.pushed ? push : 0), 1e-4f);
    }
}

TEST_F(RollCageTest, ADeathBeforeAnyCheckpointPutsTheCageBackAtItsStartAndItRollsAgainTwoSecondsLater) {
    Load("RollCage");
    Frames(1);
    ParkPogo();
    const Vec3 start = Pos("RollCage");
    const engine::Quat rest = Obj("RollCage").transform().rotation();
    Seconds(5);
    ASSERT_GT(Pos("RollCage").x, start.x + 1);
    Pogo().Die();
    const float died = Now();
    Frames(1);
    EXPECT_TRUE(Cage().reset);
    // The respawn comes 2.5 s after the death; until then the cage stays where it had rolled to,
    // with its reset pending.
    Until(died + 2.4f);
    EXPECT_TRUE(Cage().reset) << "one reset while the rider is dead";
    EXPECT_GT(Pos("RollCage").x, start.x + 1);
    while (Cage().reset && Now() < died + 3) Frames(1);
    EXPECT_NEAR(Now() - died, 2.5f, 2 * kStep);
    EXPECT_FALSE(Cage().started);
    EXPECT_FALSE(Pogo().isDead) << "the rider is back at the same moment";
    EXPECT_LT(glm::length(Pos("RollCage") - start), 1e-5f);
    // Speed left over from the roll would carry the cage away from its start during the new delay.
    EXPECT_EQ(CageRb().velocity, engine::Vec2(0, 0));
    EXPECT_EQ(CageRb().angularVelocity, 0);
    // A quaternion and its negative are the same rotation, so the size of the dot product is
    // compared and not its sign.
    EXPECT_GT(std::fabs(glm::dot(Obj("RollCage").transform().rotation(), rest)), 1 - 1e-6f) << "its starting rotation";
    // The delay counts from the reset: 2.5 + 2 = 4.5 s after the death.
    Until(died + 4.45f);
    EXPECT_FALSE(Cage().started);
    Until(died + 4.6f);
    EXPECT_TRUE(Cage().started);
}

TEST_F(RollCageTest, ADeathAfterACheckpointPutsTheCageAtThatCheckpointsRespawnPoint) {
    Load("RollCage");
    Frames(2);
    auto& checkpoint = C<game::Checkpoint>("Checkpoint1");
    MovePogo(Pos("Checkpoint1") + Vec3(0, 1.5f, 0));
    Frames(3);
    // The rest depends on this checkpoint being the rider's last, so the case stops here if it was
    // not registered.
    ASSERT_EQ(Pogo().lastCheckpoint.Get(), &checkpoint);
    ParkPogo();
    Pogo().Die();
    const float died = Now();
    Frames(1);
    while (Cage().reset && Now() < died + 3) Frames(1);
    EXPECT_LT(glm::length(Pos("RollCage") - checkpoint.respawnPoint->transform().position()), 1e-5f);
}

TEST_F(RollCageTest, AWheelOutsideItsRangeTurnsBackAndIsPulledHarderTheFurtherOutItIs) {
    Load("EnemyWheel", false);
    ParkPogo();
    Frames(1);
    auto& rb = C<Rigidbody2D>("EnemyWheel");
    const float x0 = Wheel().initialPosition.x, d = Wheel().distance;
    struct Case {
        float x;
        int direction;
        float overSpeed;
    };
    // The order matters. The pull is 20 per unit beyond the range, so 3 gives 60 and 49 gives 980;
    // the rows further out expect the 980 left by the row before them, and the last row expects
    // the direction they left.
    const Case cases[] = {
        {x0 + d + 3, 1, 60},  {x0 - d - 3, -1, 60}, {x0 - d - 49, -1, 980},
        {x0 - d - 50.5f, -1, 980},  // 50 or more beyond: the pull stays at its last value
        {x0 - d - 80, -1, 980},  {x0 + 1, -1, 0},  // back inside: no pull, direction unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x - x0);
        SetX("EnemyWheel", c.x);
        // At rest the wheel barely moves within the frame, so the values still belong to the
        // position just set.
        rb.velocity = {0, 0};
        rb.angularVelocity = 0;
        Frames(1);
        EXPECT_EQ(Wheel().direction, c.direction);
        // At 20 per unit this tolerance allows a shift of 0.0025 units.
        EXPECT_NEAR(Wheel().overSpeed, c.overSpeed, 0.05f);
        EXPECT_NEAR(Wheel().distanceFromCenter, std::fabs(c.x - x0), 0.05f);
    }
}

TEST_F(RollCageTest, AStalledWheelInsideItsRangeDrivesWithTwiceItsFactor) {
    Load("EnemyWheel", false);
    ParkPogo();
    Frames(1);
    auto& rb = C<Rigidbody2D>("EnemyWheel");
    const float x0 = Wheel().initialPosition.x, d = Wheel().distance;
    struct Case {
        float x, speed, factor;
    };
    // Inside the range 0.1 units/s counts as stalled and doubles the factor from 50 to 100, while
    // 1 unit/s does not. Outside the range a stalled wheel keeps 50.
    for (const Case& c : {Case{x0, 0.1f, 100}, Case{x0, 1, 50}, Case{x0 + d + 1, 0.1f, 50}}) {
        SCOPED_TRACE(testing::Message() << "x " << c.x - x0 << " speed " << c.speed);
        SetX("EnemyWheel", c.x);
        rb.velocity = {c.speed, 0};
        rb.angularVelocity = 0;
        Frames(1);
        EXPECT_EQ(Wheel().speed, c.factor);
    }
    // The torque: fixed step × (speed + overSpeed) × direction, counter-clockwise for direction 1.
    SetX("EnemyWheel", x0);
    rb.velocity = {0, 0};
    rb.angularVelocity = 0;
    Frames(1);
    Frames(1);
    // The direction is 1 because the last row above put the wheel beyond the right end of its
    // range.
    EXPECT_GT(rb.angularVelocity, 0);
}

TEST_F(RollCageTest, AWheelPatrolsItsRangeWithItsFaceUpright) {
    Load("EnemyWheel");
    ParkPogo();
    const float x0 = Pos("EnemyWheel").x, d = Wheel().distance;
    float minX = x0, maxXAfterTurn = -1e9f;
    bool reachedLeft = false;
    for (int i = 0; i < 750; ++i) {  // 15 s
        Frames(1);
        const float x = Pos("EnemyWheel").x;
        minX = std::min(minX, x);
        if (x < x0 - d) reachedLeft = true;
        // Counted only once the left end has been passed, so the starting position cannot pass for
        // a return.
        if (reachedLeft) maxXAfterTurn = std::max(maxXAfterTurn, x);
    }
    EXPECT_TRUE(reachedLeft) << "direction 1 rolls it left first";
    EXPECT_GT(maxXAfterTurn, x0) << "then back past its start";
    // The wheel turns only after leaving its range and needs some way to stop, so it may overshoot
    // by up to 4 units.
    EXPECT_GT(minX, x0 - d - 4);
    const engine::Quat face = Obj("EnemyWheel").FindChild("Face")->transform().rotation();
    // A w of 1 or −1 means no rotation, so the face stays level while its parent rolls.
    EXPECT_NEAR(std::fabs(face.w), 1, 1e-5f);
}

}  // namespace
}  // namespace objectstest
