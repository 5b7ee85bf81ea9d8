// The spring foot: bounces, their rate limit, flip notices, and the faces shown.

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "tests/game/player/PlayerWorld.h"

namespace playertest {
namespace {

using game::FaceStates;

// Fixture for the spring foot's tests. Most of them hand the foot a made-up contact through Land()
// while the pogo floats in an empty scene, so the time and angle of each bounce are the test's own
// choice. Bounces are counted by their sound. Turning is done in small steps over several frames,
// because the foot adds up its rotation frame by frame and announces the total at the next bounce.
class BouncyBitTest : public PlayerWorld {
protected:
    // Calls the collision handler directly, so nothing has to touch; point and normal matter only
    // to tests that look at the stomp effect.
    void Land(engine::Vec2 point = {0.2f, -0.75f}, engine::Vec2 normal = {0, 1}) {
        Bit().OnCollisionEnter(Contact(FootCollider(), {0, -3}, point, normal));
    }
    int Bounces() { return world->runtime().audio().PlayCount("bounce"); }
    const std::string& BubbleText() { return Bubble().textMesh->text; }
    // Turns the pogo by `degrees` (positive clockwise) in steps of at most 10 degrees a frame.
    void Turn(float degrees) {
        float done = 0;
        while (std::fabs(done) < std::fabs(degrees)) {
            // Takes the smaller of 10 degrees and what is left, with the sign of the whole turn:
            // -25 becomes -10, -10, -5. Each frame's turn is measured the short way round, so a
            // single step of 300 would count as -60.
            const float step = std::copysign(std::min(10.0f, std::fabs(degrees - done)), degrees);
            done += step;
            // RotationZ is counter-clockwise, hence the minus for a clockwise turn.
            PogoObject().transform().SetRotation(engine::RotationZ(-done));
            Frames(1, 1.0f / 60);
        }
    }
};

struct LaunchCase {
    const char* name;
    float angle;  // pogo rotation, degrees counter-clockwise
};

class LaunchTest : public BouncyBitTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchTest, BounceThrowsThePogoAlongTheFootsUpDirection) {
    Load("Space");
    PogoObject().transform().SetRotation(engine::RotationZ(GetParam().angle));
    Frames(20);
    Land();
    // The impulse shows in the velocity only after a frame.
    Frames(1);
    const float a = glm::radians(GetParam().angle);
    // jumpStrength 5 on a 1 kg pogo.
    EXPECT_NEAR(Rb().velocity.x, -5 * std::sin(a), 1e-3);
    // At 90 degrees the foot's up points left and the velocity is (-5, 0); at -45 it is about
    // (3.54, 3.54).
    EXPECT_NEAR(Rb().velocity.y, 5 * std::cos(a), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Angles, LaunchTest,
                         ::testing::Values(LaunchCase{"Upright", 0}, LaunchCase{"Left", 90}, LaunchCase{"Right", -45}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BouncyBitTest, EachBounceSoundsAnimatesStompsAndLocksTheStompFace) {
    Load("Space");
    Frames(20);
    // (0.6, 0.8) has length 1, so it can be compared directly with the stomp's forward direction.
    Land({0.2f, -0.75f}, {0.6f, 0.8f});
    EXPECT_EQ(Bounces(), 1);
    const float pitch = Part("Foot").Get<engine::AudioSource>()->pitch;
    EXPECT_GE(pitch, 0.9f);
    EXPECT_LE(pitch, 1.1f);
    EXPECT_TRUE(Part("Foot").Get<engine::Animator>()->IsInState("Bounce"));
    ASSERT_EQ(Count("Stomp"), 1u);
    const engine::Transform& stomp = E().FindWithTag("Stomp")->transform();
    // The contact has only x and y; the stomp takes its z from the pogo.
    EXPECT_NEAR(glm::length(stomp.position() - engine::Vec3(0.2f, -0.75f, PogoObject().transform().position().z)), 0, 1e-5);
    EXPECT_NEAR(glm::length(stomp.forward() - engine::Vec3(0.6f, 0.8f, 0)), 0, 1e-5);
    EXPECT_EQ(Faces().currentState, FaceStates::State::Stomp);
    EXPECT_TRUE(Faces().locked);
    // Just past the longest duration the face can have, whichever was picked.
    Seconds(0.62f);
    EXPECT_FALSE(Faces().locked) << "the stomp face lasts 0.2 to 0.6 s";
    EXPECT_EQ(Faces().currentState, FaceStates::State::Idle);
}

TEST_F(BouncyBitTest, ContactsCloserThanTheBounceRateAreIgnoredEntirely) {
    Load("Space");
    Frames(20);
    Land();
    Frames(5);  // 0.1 s
    // 400 degrees is enough for a flip, so an accepted bounce would announce it and set the count
    // to 0.
    Bit().WindupRotation = 400;
    Land();
    EXPECT_EQ(Bounces(), 1);
    EXPECT_EQ(Count("Stomp"), 1u);
    EXPECT_EQ(Bit().WindupRotation, 400) << "not even the flip count changes";
    Frames(1);
    // A second impulse would have brought the speed to 10.
    EXPECT_NEAR(Rb().velocity.y, 5, 1e-3) << "one impulse only";
}

TEST_F(BouncyBitTest, AContactExactlyAtNextBounceTimeIsIgnoredAndOneJustAfterBounces) {
    Load("Space");
    Frames(20);
    Land();
    const float first = Now();
    EXPECT_FLOAT_EQ(Bit().nextBounceTime, first + 0.23f);
    while (Now() < first + 0.2f) Frames(1);
    // Moves the limit to this very moment; the comparison is strict, so a contact at an equal time
    // does not bounce.
    Bit().nextBounceTime = Now();
    Land();
    EXPECT_EQ(Bounces(), 1);
    // One float step earlier is enough to let the contact through.
    Bit().nextBounceTime = std::nextafter(Now(), 0.0f);
    Land();
    EXPECT_EQ(Bounces(), 2);
}

struct FlipCase {
    const char* name;
    float degrees;  // turned between two bounces, clockwise positive
    const char* notice;
};

class FlipTest : public BouncyBitTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(FlipTest, TheNextBounceAnnouncesMeasuredTurning) {
    const FlipCase& c = GetParam();
    Load("Space");
    Frames(20);
    Land();  // starts the count
    Turn(c.degrees);
    // The count keeps its sign, positive for clockwise; only the notice ignores the direction.
    EXPECT_NEAR(Bit().WindupRotation, c.degrees, 0.05f);
    EXPECT_NEAR(Bit().flips, c.degrees / 360, 1e-3);
    // Longer than the 0.23 s between bounces, so the landing below is sure to be accepted.
    Seconds(0.3f, 1.0f / 60);
    Land();
    EXPECT_EQ(BubbleText(), c.notice);
    EXPECT_EQ(Bubble().animator->IsInState("Notification"), std::string(c.notice) != "");
    // A bounce restarts the count even when the turn was too short for a notice.
    EXPECT_EQ(Bit().WindupRotation, 0);
    EXPECT_EQ(Bit().flips, 0);
}

// The notices fit one flip for each 0.8 of a turn, or 288 degrees, rounded down. So 280 gives
// none, 700 / 288 = 2.4 gives two, and five full turns, 1800 / 288 = 6.25, give six.
INSTANTIATE_TEST_SUITE_P(
    Turns, FlipTest,
    ::testing::Values(FlipCase{"Short", 280, ""}, FlipCase{"Flip", 300, "Flip!"},
                      FlipCase{"CounterClockwise", -300, "Flip!"}, FlipCase{"Double", 700, "Double Flip!"},
                      FlipCase{"Triple", 1000, "Triple Flip!"}, FlipCase{"Quad", -1200, "Quad Flip!"},
                      FlipCase{"Five", 1500, "X5 Flip!"}, FlipCase{"FiveFullTurns", 1800, "X6 Flip!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BouncyBitTest, PassingZeroDegreesCountsTheShortWay) {
    Load("Space");
    PogoObject().transform().SetRotation(engine::RotationZ(359));
    Frames(2);
    // Drops the turning caused by setting up the scene, while 359 stays the angle the next frame
    // is measured from.
    Bit().FlipsReset();
    PogoObject().transform().SetRotation(engine::RotationZ(1));
    Frames(1);
    EXPECT_NEAR(Bit().deltaRotation, -2, 1e-3) << "359 -> 1 is 2 degrees counter-clockwise";
    EXPECT_NEAR(Bit().WindupRotation, -2, 1e-3);
    PogoObject().transform().SetRotation(engine::RotationZ(358));
    Frames(1);
    EXPECT_NEAR(Bit().deltaRotation, 3, 1e-3);
    // The signed steps add up: -2 + 3 = 1.
    EXPECT_NEAR(Bit().WindupRotation, 1, 1e-3);
}

TEST_F(BouncyBitTest, FlipTextNamesCountsFromTurns) {
    struct Row {
        // Values just past multiples of 0.8: 4.01 / 0.8 is a little over 5, and 9.7 / 0.8 = 12.1
        // gives X12. Negative turns read like positive ones.
        float turns;
        const char* text;
    } rows[] = {{0.79f, ""}, {-0.81f, "Flip!"}, {1.61f, "Double Flip!"}, {2.41f, "Triple Flip!"},
                {3.21f, "Quad Flip!"}, {4.01f, "X5 Flip!"}, {-9.7f, "X12 Flip!"}};
    for (const Row& r : rows) EXPECT_EQ(game::BouncyBit::FlipText(r.turns), r.text) << r.turns;
}

TEST_F(BouncyBitTest, RidingOnFlatGroundBouncesSteadily) {
    Load("Flat", true);
    Seconds(3.5f);
    // A bounce of 5 m/s flies about a second: 3 or 4 landings in 3.5 s.
    EXPECT_GE(Bounces(), 3);
    EXPECT_LE(Bounces(), 4);
    EXPECT_FALSE(Pogo().isDead);
    EXPECT_GT(PogoObject().transform().position().y, 0.5f) << "stays on top of the ground";
    // DeltaAngle measures the short way round, so a slight lean read as 359 counts as 1 degree.
    EXPECT_LT(std::fabs(engine::DeltaAngle(0, PogoAngle())), 5) << "stays upright without input";
}

// --- Faces shown ----------------------------------------------------------------------------------------

struct FaceCase {
    FaceStates::State state;
    bool idle, boost, stomp;
};

class FaceDisplayerTest : public BouncyBitTest, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(FaceDisplayerTest, ShowsTheSpriteOfTheState) {
    const FaceCase& c = GetParam();
    Load("Space");
    Frames(1);
    Faces().LockCurrentState(c.state, 10);  // holds it against the controller's idle rewrite
    // The sprites are checked after a frame has run with the locked state.
    Frames(1);
    EXPECT_EQ(Part("Faces/Idle").Get<engine::SpriteRenderer>()->enabled(), c.idle);
    EXPECT_EQ(Part("Faces/Boost").Get<engine::SpriteRenderer>()->enabled(), c.boost);
    EXPECT_EQ(Part("Faces/Stomp").Get<engine::SpriteRenderer>()->enabled(), c.stomp);
}

// Dead has no sprite of its own among these three and shows the idle one.
INSTANTIATE_TEST_SUITE_P(States, FaceDisplayerTest,
                         ::testing::Values(FaceCase{FaceStates::State::Idle, true, false, false},
                                           FaceCase{FaceStates::State::Boost, false, true, false},
                                           FaceCase{FaceStates::State::Stomp, false, false, true},
                                           FaceCase{FaceStates::State::Dead, true, false, false}));

}  // namespace
}  // namespace playertest
