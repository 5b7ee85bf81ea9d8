// Moving platforms, touch platforms and spring-hung objects.

#include <glm/geometric.hpp>

#include "engine/physics/SpringJoint2D.h"
#include "game/objects/MovingPlatform.h"
#include "game/objects/SpringJointLocalAnchor.h"
#include "game/objects/TouchAdvancePlatform.h"
#include "tests/game/objects/ObjectWorld.h"

namespace objectstest {
namespace {

using engine::Vec3;

// Predicts where scripted platforms and a spring-hung body should be and compares that with the
// scene after a number of 0.02 s frames. The cases on scripted paths switch gravity off and park
// the rider, so nothing but the platform's own code moves it, and most touches are handed to the
// component as a made-up contact. One case keeps gravity and lets the rider really land. The
// accessors look their object up by name in the world loaded last, so Load has to run before any
// of them.
class PlatformsTest : public ObjectWorld {
protected:
    Vec3 Pos(const char* name) { return Obj(name).transform().position(); }
    game::MovingPlatform& Mover() { return C<game::MovingPlatform>("Mover"); }
    game::TouchAdvancePlatform& Lift() { return C<game::TouchAdvancePlatform>("Lift"); }
    // Calls the handler directly, so it works while the rider is parked far from the platform.
    void Touch() { Lift().OnCollisionEnter(Contact(PogoObject())); }
};

::testing::AssertionResult Near(const Vec3& a, const Vec3& b, float tolerance) {
    // The distance includes z, although the failure message prints x and y alone. The comparison
    // is strict, so a tolerance of 0 could never pass, and a NaN position fails too.
    const float d = glm::length(a - b);
    if (d < tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is " << d << " from (" << b.x << ", " << b.y << ")";
}

TEST_F(PlatformsTest, AMovingPlatformShuttlesAtItsSpeedAndTurnsAtEachEnd) {
    Load("MovingPlatform", false);
    ParkPogo();
    // Both are read before the first frame, because the platform already moves in it.
    const Vec3 start = Pos("Mover"), end = Pos("MoverEnd");
    const Vec3 dir = glm::normalize(end - start);
    const float length = glm::length(end - start);
    const float t0 = Now();
    Frames(1);  // first frame: Start, and the first move
    Seconds(1);
    // One starting frame and one second make 1.02 s, which at 2 units/s is 2.04 units from the
    // start.
    EXPECT_TRUE(Near(Pos("Mover"), start + dir * (2 * (1 + kStep)), 1e-3f));
    // Frame by frame: it lands exactly on the end, and turns in the frame after.
    Vec3 last = Pos("Mover");
    // The position is saved before each frame, so when moveUp flips, last holds the place where
    // the platform stood at the end and not its first step back. The 5 s bound ends the loop if it
    // never turns.
    while (Mover().moveUp && Now() < t0 + 5) {
        last = Pos("Mover");
        Frames(1);
    }
    // At 2 units/s the way out takes half its length in seconds; the slack covers the turn coming
    // a frame after the arrival.
    EXPECT_NEAR(Now() - t0, length / 2, 2 * kStep);
    EXPECT_TRUE(Near(last, end, 1e-5f)) << "reaches the end without overshooting";
    Seconds(1);
    // One second after the turn it is about 2 units back, give or take a step of 0.04.
    EXPECT_LT(glm::length(Pos("Mover") - end), 2.05f);
    EXPECT_GT(glm::length(Pos("Mover") - end), 1.9f);
    while (!Mover().moveUp && Now() < t0 + 9) {
        last = Pos("Mover");
        Frames(1);
    }
    // Out and back is twice the length at 2 units/s, so the number of seconds equals the length.
    // The second turn adds a frame of slack.
    EXPECT_NEAR(Now() - t0, length, 3 * kStep);
    EXPECT_TRUE(Near(last, start, 1e-5f)) << "back at its start, then out again";
}

TEST_F(PlatformsTest, AMovingPlatformWithoutSpeedOrWithItsTargetAtItsStartStaysPut) {
    // Each pass loads a new world, so the speed set to 0 in the first does not carry over to the
    // second.
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant == 0 ? "speed 0" : "target at the start");
        Load("MovingPlatform", false);
        ParkPogo();
        const Vec3 start = Pos("Mover");
        if (variant == 0) Mover().speed = 0;
        else Obj("MoverEnd").transform().SetPosition(start);
        // With the target at the start the way has no length and so no direction to normalize.
        Seconds(2);
        EXPECT_TRUE(Near(Pos("Mover"), start, 1e-6f));
    }
}

TEST_F(PlatformsTest, AMovingPlatformFollowsATargetThatMovesAwayAndTurnsOnlyOnReachingIt) {
    Load("MovingPlatform", false);
    ParkPogo();
    const Vec3 start = Pos("Mover"), end = Pos("MoverEnd");
    // The target only moves along this line, so the direction stays valid and a projection on it
    // gives the distance travelled.
    const Vec3 dir = glm::normalize(end - start);
    // The target backs away at 1 unit/s for 3 s, then stops 3 units beyond where it began.
    for (int i = 0; i < 150; ++i) {
        // Computed from the original end each time, so rounding does not add up; the last step is
        // 0.02 × 150 = 3 units.
        Obj("MoverEnd").transform().SetPosition(end + dir * (kStep * static_cast<float>(i + 1)));
        Frames(1);
    }
    // The platform has covered about 6 units by now and the target is at length + 3, so this needs
    // a way longer than 3 units in the scene.
    EXPECT_TRUE(Mover().moveUp);
    float furthest = 0;
    bool turned = false;
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        // The greatest distance is kept because the platform is already on its way back when the
        // loop ends.
        furthest = std::max(furthest, glm::dot(Pos("Mover") - start, dir));
        if (!Mover().moveUp) turned = true;
    }
    EXPECT_TRUE(turned);
    EXPECT_NEAR(furthest, glm::length(end - start) + 3, 1e-3f) << "turned exactly at the target's final place";
    EXPECT_LT(glm::dot(Pos("Mover") - start, dir), furthest - 1) << "heading back after the turn";
}

TEST_F(PlatformsTest, ATouchPlatformVisitsOneWayPointPerTouchAndIgnoresTouchesWhileMoving) {
    Load("TouchAdvancePlatform", false);
    ParkPogo();
    Frames(1);
    const Vec3 home = Pos("Lift");
    const char* ways[] = {"Way1", "Way2", "Way3"};
    Vec3 from = home;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(ways[k]);
        Touch();
        EXPECT_TRUE(Lift().isMoving());
        Seconds(0.5f);
        EXPECT_TRUE(Near(Pos("Lift"), glm::mix(from, Pos(ways[k]), 0.5f), 0.05f)) << "constant speed";
        Touch();  // mid-move: ignored
        // The index rises on arrival, not on the touch, so it is still k in mid-move.
        EXPECT_EQ(Lift().currentPointIndex, k);
        // Together with the first half second this makes 1.06 s, just enough for a move of about
        // one second to finish.
        Seconds(0.56f);
        EXPECT_FALSE(Lift().isMoving());
        EXPECT_TRUE(Near(Pos("Lift"), Pos(ways[k]), 1e-4f));
        EXPECT_EQ(Lift().currentPointIndex, k + 1);
        from = Pos(ways[k]);
    }
    Touch();  // past the last way point
    // The index is 3 here, past the last entry, and the list does not wrap round to the first way
    // point.
    EXPECT_FALSE(Lift().isMoving());
    Seconds(1);
    EXPECT_TRUE(Near(Pos("Lift"), Pos("Way3"), 1e-4f));

    // Something that is not the rider never moves it.
    Load("TouchAdvancePlatform", false);
    ParkPogo();
    Frames(1);
    engine::Object& box = E().CreateObject("Box");
    // The body makes the contact as complete as the rider's, so it is not a missing body that gets
    // it turned away.
    box.Add<engine::Rigidbody2D>();
    Lift().OnCollisionEnter(Contact(box));
    EXPECT_FALSE(Lift().isMoving());
}

TEST_F(PlatformsTest, ATouchPlatformWithoutWayPointsNeverMoves) {
    Load("TouchAdvancePlatform", false);
    ParkPogo();
    // Emptied before the first frame, so the platform never runs with the scene's list.
    Lift().points.clear();
    Frames(1);
    const Vec3 home = Pos("Lift");
    Touch();
    Seconds(1.5f);
    EXPECT_FALSE(Lift().isMoving());
    EXPECT_TRUE(Near(Pos("Lift"), home, 1e-6f));
}

TEST_F(PlatformsTest, AfterADeathATouchPlatformWaitsThenGlidesHomeAndStartsItsListAgain) {
    Load("TouchAdvancePlatform", false);
    ParkPogo();
    Frames(1);
    const Vec3 home = Pos("Lift");
    Touch();
    // Longer than one move, since a touch in mid-move would be ignored and the index would not
    // reach 2.
    Seconds(1.1f);
    Touch();
    Seconds(1.1f);
    ASSERT_EQ(Lift().currentPointIndex, 2);
    const Vec3 at = Pos("Lift");

    Pogo().Die();
    const float died = Now();
    Frames(1);
    EXPECT_TRUE(Lift().reset);
    Until(died + 1.95f);
    EXPECT_TRUE(Near(Pos("Lift"), at, 1e-6f)) << "waits 2 s first";
    // Two seconds of waiting and half of a one second glide.
    Until(died + 2.5f);
    // Halfway, give or take the frame the reset starts in.
    EXPECT_TRUE(Near(Pos("Lift"), glm::mix(at, home, 0.5f), 0.4f));
    Until(died + 3.1f);
    EXPECT_TRUE(Near(Pos("Lift"), home, 1e-4f));
    EXPECT_EQ(Lift().currentPointIndex, 0);
    EXPECT_FALSE(Lift().reset);
    Until(died + 3.5f);  // the rider is back (2.5 s respawn)
    ASSERT_FALSE(Pogo().isDead);
    Touch();
    Seconds(1.1f);
    // The list starts again at its first entry, so one touch leads to Way1 rather than Way3.
    EXPECT_TRUE(Near(Pos("Lift"), Pos("Way1"), 1e-4f));
}

TEST_F(PlatformsTest, TheRiderLandingOnATouchPlatformMovesIt) {
    Load("TouchAdvancePlatform");
    Until(0.5f);
    // The rider is not parked here: its body has to stay dynamic to fall the 1.5 units and make a
    // real contact.
    MovePogo(Pos("Lift") + Vec3(0, 1.5f, 0));
    PogoRb().velocity = {0, 0};
    for (int i = 0; i < 60 && Lift().currentPointIndex == 0 && !Lift().isMoving(); ++i) Frames(1);
    EXPECT_TRUE(Lift().isMoving() || Lift().currentPointIndex == 1);
}

TEST_F(PlatformsTest, ASpringAnchoredObjectHangsFromThePointJustAboveWhereItWasPlaced) {
    Load("HangingBlock");
    ParkPogo();
    const engine::Template& hanging = *E().sceneSource()->FindTemplate("HangingBlock");
    engine::Object* placed = E().Spawn(hanging, {4, 2, 0}, engine::Quat(1, 0, 0, 0));
    auto* joint = placed->Get<engine::SpringJoint2D>();
    // The anchor lies 0.3 above the spawn position: 2 + 0.3 = 2.3.
    EXPECT_EQ(joint->connectedAnchor, engine::Vec2(4, 2.3f));
    EXPECT_EQ(joint->anchor, engine::Vec2(0, 0));
    EXPECT_TRUE(joint->enabled());
    EXPECT_TRUE(placed->Get<engine::Rigidbody2D>()->simulated);
    EXPECT_EQ(C<engine::SpringJoint2D>("Hanging").connectedAnchor, engine::Vec2(-3, 4.3f));

    // Three seconds give the swing time to settle before the resting height is checked.
    Seconds(3);
    const Vec3 p = placed->transform().position();
    EXPECT_NEAR(p.x, 4, 0.05f);
    EXPECT_GT(p.y, 1.5f) << "hangs instead of dropping to the ground";
    EXPECT_LT(p.y, 2.3f);
}

}  // namespace
}  // namespace objectstest
