// The turret: range check, turning, the 35-degree rule, the shot interval and the aiming line.

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/render/LineRenderer.h"
#include "game/objects/TurretGun.h"
#include "tests/game/objects/ObjectWorld.h"

namespace objectstest {
namespace {

using engine::Vec3;

// Fixture for the turret tests. Each test starts in a fresh turret scene with the rider parked,
// then places the rider relative to the gun, by offset or by aim angle, and runs frames. Shots()
// both counts what is fired and removes it, so a test can keep the rider alive in the line of
// fire; tests that need the shot itself use Frames() instead.
class TurretGunTest : public ObjectWorld {
protected:
    void SetUp() override {
        Load("Turret");
        ParkPogo();
    }
    game::TurretGun& Gun() { return C<game::TurretGun>("Turret"); }
    Vec3 GunPos() { return Obj("Turret").transform().position(); }
    // Read as 0 to 360, so a turn of -0.5 degrees comes back as 359.5. The gun rests at 180,
    // pointing left.
    float Heading() { return engine::EulerAngles(Obj("Turret").transform().rotation()).z; }
    /// The rider at this offset from the gun.
    void RiderAt(float dx, float dy) { MovePogo(GunPos() + Vec3(dx, dy, 0)); }
    /// The rider where the aim from the gun is `degrees`, 5 units away.
    void RiderAtAim(float degrees) {
        // An aim of 180 puts the rider at (-5, 0) and an aim of 90 at (0, 5).
        const float r = glm::radians(degrees);
        RiderAt(5 * std::cos(r), 5 * std::sin(r));
    }
    /// Runs frames, removing each new shot at once (so none reaches the rider); returns shot times.
    std::vector<float> Shots(int frames) {
        std::vector<float> times;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            // Iterates over a copy of the root list, because DestroyImmediate takes the shot out
            // of the real one.
            for (engine::Object* r : std::vector<engine::Object*>(E().roots()))
                if (r->name() == "Sticker" && !r->IsDestroying()) {
                    times.push_back(Now());
                    E().DestroyImmediate(*r);
                }
        }
        return times;
    }
};

TEST_F(TurretGunTest, TheRangeIsHorizontalWithStrictBounds) {
    struct Case {
        float dx, dy, right, left;
        bool inRange;
    };
    // Only dx matters: it must be below the right range and above minus the left range. So dx 3
    // fails a right range of 2, dx 0 fails a right range of 0, and a height of 100 changes
    // nothing.
    const Case cases[] = {
        {10, 0, 10, 10, false},      {9.99f, 0, 10, 10, true},  {-10, 0, 10, 10, false}, {-9.99f, 0, 10, 10, true},
        {0, 40, 10, 10, true},       {0, -30, 10, 10, true},    {0, 5, 0, 10, false},    {3, 0, 2, 10, false},
        {-3, 0, 10, 2, false},       {-1.5f, 100, 10, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy << " right " << c.right << " left " << c.left);
        Gun().actionRangeRight = c.right;
        Gun().actionRangeLeft = c.left;
        RiderAt(c.dx, c.dy);
        // Uses Shots() rather than Frames(), since a shot left flying could kill the rider, and a
        // dead rider counts as out of range.
        Shots(1);
        ASSERT_FALSE(Pogo().isDead);
        EXPECT_EQ(Gun().isTargetInRange, c.inRange);
    }
}

TEST_F(TurretGunTest, ItFiresOnlyWithinThirtyFiveDegreesOfTheAim) {
    Gun().followSpeed = 0;  // holds its resting heading of 180
    struct Case {
        float aim;
        bool fires;
    };
    // The aims lie 34.5 or 35.5 degrees to either side of 180, half a degree inside or outside the
    // limit.
    for (const Case& c : {Case{145.5f, true}, Case{144.5f, false}, Case{214.5f, true}, Case{215.5f, false}}) {
        SCOPED_TRACE(testing::Message() << "aim " << c.aim);
        // Clears the wait left by the previous case, so a missing shot can only be due to the
        // angle.
        Gun().nextFire = 0;
        RiderAtAim(c.aim);
        const auto shots = Shots(2);
        EXPECT_TRUE(Gun().isTargetInRange);
        EXPECT_NEAR(Gun().rotationalDifference, std::fabs(180 - c.aim), 1e-3f);
        EXPECT_EQ(shots.size(), c.fires ? 1u : 0u);
    }
}

TEST_F(TurretGunTest, HeadingsEitherSideOfZeroDifferByNearlyAFullTurnAndHoldFire) {
    Obj("Turret").transform().SetRotation(engine::RotationZ(-0.5f));  // 359.5 before its first frame
    Gun().followSpeed = 0;
    // The directions are 1 degree apart, but the difference is taken without wrapping: |359.5 -
    // 0.5| = 359, far over 35.
    RiderAtAim(0.5f);
    EXPECT_TRUE(Shots(5).empty());
    EXPECT_NEAR(Gun().rotationalDifference, 359, 1e-2f);

    // Turning towards the aim, it fires as soon as it has crossed to the aim's side of 0.
    Gun().followSpeed = 5;
    bool fired = false;
    for (int i = 0; i < 100 && !fired; ++i) fired = !Shots(1).empty();
    ASSERT_TRUE(fired);
    // The heading started just below 360, so a value under 180 shows that it has passed through 0.
    EXPECT_LT(Heading(), 180);
    EXPECT_LE(Gun().rotationalDifference, 35);
}

TEST_F(TurretGunTest, ShotsLeaveTheMuzzleAlongItsBarrelOneIntervalApart) {
    RiderAt(-6, 0);  // straight along its resting heading
    Frames(1);
    engine::Object* first = nullptr;
    for (engine::Object* r : E().roots())
        if (r->name() == "Sticker") first = r;
    ASSERT_NE(first, nullptr) << "the first shot needs no waiting";
    const Vec3 muzzle = Obj("Turret").FindChild("Muzzle")->transform().position();
    // After the frame that fires it, the shot has not moved yet; its launch shows in the velocity
    // one frame later.
    EXPECT_LT(glm::length(first->transform().position() - muzzle), 1e-4f);
    EXPECT_NEAR(engine::EulerAngles(first->transform().rotation()).z, 0, 1e-4f) << "spawned unturned";
    Frames(1);
    const auto* rb = first->Get<engine::Rigidbody2D>();
    // An impulse of 2 along the barrel, which points to -x, gives a speed of 2 divided by the
    // mass.
    EXPECT_NEAR(rb->velocity.x, -2 / rb->mass, 0.2f);
    EXPECT_NEAR(rb->velocity.y, 0, 0.2f);
    EXPECT_GT(rb->angularVelocity, 0) << "spun counter-clockwise";
    // Removed by hand, as this shot was made with Frames() and would fly on into the rider.
    E().DestroyImmediate(*first);

    const auto shots = Shots(175);  // 3.5 s more
    ASSERT_EQ(shots.size(), 3u);
    // Strictly more than the interval, because a shot waits for the first frame after the time has
    // passed.
    for (size_t i = 1; i < shots.size(); ++i) EXPECT_GT(shots[i] - shots[i - 1], Gun().timeBetweenShots);
    EXPECT_EQ(Sounds("turretShot"), 4) << "each shot sounds as it leaves";
}

TEST_F(TurretGunTest, ARiderFarAboveButWithinRangeIsTrackedAndShotAt) {
    RiderAt(2, 60);
    const auto shots = Shots(60);
    EXPECT_FALSE(shots.empty());
    // The aim is about 88 degrees. The gun fires once within 35 degrees of it, so that is as close
    // as the heading has to be.
    EXPECT_NEAR(Heading(), glm::degrees(std::atan2(60.0f, 2.0f)), 35);
}

TEST_F(TurretGunTest, ADeadRiderIsOutOfRangeAndTheGunTurnsBackToRest) {
    // The aim is about 127 degrees, 53 away from rest, which leaves room for the 20 degrees
    // checked below.
    RiderAt(-3, 4);
    Shots(30);
    ASSERT_TRUE(Gun().isTargetInRange);
    EXPECT_GT(std::fabs(Heading() - 180), 20) << "turned towards the rider";
    Pogo().Die();
    const auto shots = Shots(100);  // 2 s dead
    EXPECT_FALSE(Gun().isTargetInRange);
    EXPECT_TRUE(shots.empty());
    EXPECT_NEAR(Heading(), 180, 0.5f);
}

TEST_F(TurretGunTest, AGunAtRestDoesNoTurningWork) {
    RiderAt(-20, 0);
    const engine::Quat before = Obj("Turret").transform().rotation();
    // An equal rotation alone would not show whether the same value had been written again; an
    // unchanged version does.
    const uint32_t version = Obj("Turret").transform().version();
    Frames(20);
    EXPECT_EQ(Obj("Turret").transform().rotation(), before);
    EXPECT_EQ(Obj("Turret").transform().version(), version);
}

TEST_F(TurretGunTest, TheAimingLineWarnsWhileTheRiderIsInRange) {
    auto* line = Obj("Turret").GetInChildren<engine::LineRenderer>(true);
    RiderAt(-20, 0);
    Frames(1);
    EXPECT_TRUE(engine::NearlyEqual(line->startColor, Gun().lightRed));
    RiderAt(-4, 0);
    // The rider is in range here, so the shot that may come with this frame is removed.
    Shots(1);
    EXPECT_TRUE(engine::NearlyEqual(line->startColor, engine::Color{1, 0, 0, 1}));
}

TEST_F(TurretGunTest, AShotKillsTheRider) {
    RiderAt(-5, -0.5f);
    // A dynamic body without gravity can be hit, yet hangs in the line of fire instead of falling
    // out of it.
    PogoRb().bodyType = engine::Rigidbody2D::BodyType::Dynamic;
    PogoRb().gravityScale = 0;
    // Frames() leaves the shots flying, where Shots() would remove them before they arrive.
    for (int i = 0; i < 100 && !Pogo().isDead; ++i) Frames(1);
    EXPECT_TRUE(Pogo().isDead);
}

}  // namespace
}  // namespace objectstest
