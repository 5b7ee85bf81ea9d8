// The camera's follow, its offset limits, the fade-in, and zoom zones.

#include <functional>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/render/Camera.h"
#include "game/core/GameDataTarvo.h"
#include "game/player/ZoomZone.h"
#include "tests/game/player/PlayerWorld.h"

namespace playertest {
namespace {

// Fixture for the camera tests, which move the pogo or set its velocity, run frames and compare
// the camera's position with the follow rule. The camera smooths twice: an x offset glides towards
// a goal set by the pogo's speed, and the position glides towards the target plus that offset. The
// zoom and shake fixtures below build on this one.
class CameraTest : public PlayerWorld {
protected:
    engine::Vec3 CamPos() { return Cam().transform().position(); }
};

TEST_F(CameraTest, TakesTheSpawnedPogoAndShowsTheFadeInForOneSecond) {
    Load("Space");
    Frames(1);
    EXPECT_EQ(Cam().target.Get(), &PogoObject());
    EXPECT_EQ(Cam().targetRb.Get(), &Rb());
    EXPECT_EQ(Cam().object().Get<engine::AudioListener>(), nullptr) << "the camera's own listener goes";
    EXPECT_EQ(Count("FadeIn"), 1u);
    while (Now() < 0.98f) Frames(1);
    EXPECT_EQ(Count("FadeIn"), 1u);
    // From about 0.98 s, three frames of 0.02 s reach past the one-second mark.
    Frames(3);
    EXPECT_EQ(Count("FadeIn"), 0u);
}

TEST_F(CameraTest, SettlesFiveUnitsBehindAPogoAtRest) {
    Load("Space");
    // Both glides cover only a share of the remaining gap each frame, so the camera needs several
    // seconds to come close.
    Seconds(10, 1.0f / 60);
    EXPECT_NEAR(Cam().finalXOffset, -5, 1e-3);
    EXPECT_NEAR(CamPos().x, -5, 0.01f);
    EXPECT_NEAR(CamPos().y, 0, 1e-3);
    EXPECT_EQ(CamPos().z, -10) << "z never changes";
}

struct OffsetCase {
    const char* name;
    float xOffset;
    float speed;  // the pogo's horizontal velocity
    float goal;   // newXOffset
};

class OffsetTest : public CameraTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(OffsetTest, GoalOffsetFollowsTheSpeedWithinItsLimits) {
    const OffsetCase& c = GetParam();
    Load("Space");
    Cam().xOffset = c.xOffset;
    Frames(1);
    Rb().velocity = {c.speed, 0};
    // The goal is worked out anew in each frame, so one frame after the change of speed is enough,
    // with no settling.
    Frames(1);
    EXPECT_FLOAT_EQ(Cam().newXOffset, c.goal);
}

// The cases fit xOffset plus half the horizontal speed, held between -40 and -5. For example -8 -
// 40 / 2 = -28, while -8 - 70 / 2 = -43 is cut to -40 and 30 / 2 = 15 to -5.
INSTANTIATE_TEST_SUITE_P(Speeds, OffsetTest,
                         ::testing::Values(OffsetCase{"AtRest", 0, 0, -5}, OffsetCase{"SlowBackwards", 0, -20, -10},
                                           OffsetCase{"FastBackwards", 0, -100, -40},
                                           OffsetCase{"Forwards", 0, 30, -5}, OffsetCase{"OwnBaseOffset", -8, 0, -8},
                                           OffsetCase{"BaseAndSpeed", -8, -40, -28},
                                           OffsetCase{"BaseAndSpeedLimited", -8, -70, -40}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, GlidesSpeedTimesFrameTimeOfTheGapEachFrame) {
    Load("Space");
    Frames(1, 1.0f / 60);
    MovePogo({0, 6, 0});
    const float y0 = CamPos().y;
    Frames(1, 1.0f / 60);
    // Measured on y because no offset acts there. At the normal speed of 2, a gap of 6 closes by 6
    // x 2 / 60 = 0.2 in one frame.
    EXPECT_NEAR(CamPos().y - y0, (6 - y0) * 2 / 60, 1e-4);
    // The finish line divides the speed by 3: a third of the glide.
    Cam().speed /= 3;
    const float y1 = CamPos().y;
    Frames(1, 1.0f / 60);
    EXPECT_NEAR(CamPos().y - y1, (6 - y1) * (2.0f / 3) / 60, 1e-4);
}

TEST_F(CameraTest, ALongFrameJumpsOntoTheGoal) {
    Load("Space");
    Frames(1, 1.0f / 60);
    Cam().speed = 5;
    Cam().xOffset = -11;
    MovePogo({7, 3, 0});
    const float before = Cam().finalXOffset;
    Frames(1, 0.3f);  // 5 x 0.3 = 1.5, clamped to 1
    EXPECT_FLOAT_EQ(Cam().newXOffset, -11);
    // The offset moves by the frame time alone, not by the camera's speed: 0.3 of the gap, which
    // from 0 towards -11 would be -3.3.
    EXPECT_NEAR(Cam().finalXOffset, before + (-11 - before) * 0.3f, 1e-4) << "the offset is smoothed on its own";
    // With the share clamped to 1 the position lands on the target plus the offset just smoothed,
    // not on the goal offset of -11.
    EXPECT_NEAR(CamPos().x, 7 + Cam().finalXOffset, 1e-4);
    EXPECT_NEAR(CamPos().y, 3, 1e-4);
}

TEST_F(CameraTest, AnotherTargetKeepsThePogosSpeedDrivingTheOffset) {
    Load("Space");
    Frames(2);
    engine::Object* spot = E().Find("CheckpointA")->FindChild("Spot");
    Cam().target = spot;
    Rb().velocity = {-12, 0};
    Frames(1);
    // Half of the pogo's -12, although the camera now follows the spot, which stands still.
    EXPECT_FLOAT_EQ(Cam().newXOffset, -6);
    Seconds(12, 1.0f / 60);
    // With the pogo at rest again the offset returns to -5. The camera then settles 5 behind the
    // spot at x = 10, however far the pogo has drifted.
    Rb().velocity = {0, 0};
    Seconds(12, 1.0f / 60);
    EXPECT_NEAR(CamPos().x, 10 - 5, 0.02f);
    EXPECT_NEAR(CamPos().y, 1, 0.01f);
}

TEST_F(CameraTest, NoTargetFreezesTheCamera) {
    Load("Space");
    // One second is too short for the follow to settle, so the camera is still gliding when it
    // loses its target and has to stop midway.
    Seconds(1);
    Cam().target = nullptr;
    const engine::Vec3 frozen = CamPos();
    MovePogo({30, 10, 0});
    Seconds(1);
    EXPECT_EQ(CamPos(), frozen);
}

// --- Zoom zones -------------------------------------------------------------------------------------------

class ZoomTest : public CameraTest {
protected:
    float Size() { return Cam().object().Get<engine::Camera>()->orthographicSize; }
    game::ZoomZone& Zone(const char* name) { return *E().Find(name)->Get<game::ZoomZone>(); }
};

TEST_F(ZoomTest, ZonesRememberTheSizeAtTheirCreation) {
    Load("Space");
    EXPECT_EQ(Zone("ZoomOut").InitialCameraSize, 5);
    EXPECT_EQ(Zone("ZoomOut").DesiredCameraSize, 8);
    EXPECT_EQ(Zone("ZoomIn").DesiredCameraSize, 3);
}

TEST_F(ZoomTest, InsideOneZoneTheOtherPullsBackSoTheSizeSettlesBetween) {
    Load("Space");
    Frames(2);
    MovePogo({40, 0, 0});
    Frames(1);
    EXPECT_TRUE(Zone("ZoomOut").isInsideZone);
    EXPECT_FALSE(Zone("ZoomIn").isInsideZone);
    // ZoomOut moves 5 towards 8 by the frame time, then ZoomIn and ZoomCrate (later in the scene) each
    // pull back towards 5.
    const float d = kStep;
    // With a step of 0.02 the size goes from 5 to 5.06, and the two pulls back bring it to about
    // 5.0576.
    const float s1 = 5 + 3 * d;
    const float s2 = s1 + (5 - s1) * d;
    EXPECT_NEAR(Size(), s2 + (5 - s2) * d, 1e-4);
    Seconds(20);
    // Fixed point of one frame's pulls, s = a s + b.
    const float a = (1 - d) * (1 - d) * (1 - d);
    const float b = 8 * d * (1 - d) * (1 - d) + 5 * d * (1 - d) + 5 * d;
    EXPECT_NEAR(Size(), b / (1 - a), 0.01f);
    EXPECT_GT(Size(), 5.5f);
    EXPECT_LT(Size(), 7.5f);

    MovePogo({0, 0, 0});
    Frames(1);
    EXPECT_FALSE(Zone("ZoomOut").isInsideZone);
    // Now all three zones pull towards 5, so nothing holds the size up.
    Seconds(30);
    EXPECT_NEAR(Size(), 5, 0.01f);
}

TEST_F(ZoomTest, ALooseBodyInAZoneDoesNotZoomAndItsStayReportsClearTheFlag) {
    Load("Space");
    Seconds(1);
    game::ZoomZone& zone = Zone("ZoomCrate");
    EXPECT_FALSE(zone.isInsideZone);
    EXPECT_EQ(Size(), 5);

    engine::Collider2D& crate = *E().Find("Crate")->Get<engine::Collider2D>();
    zone.OnTriggerEnter(BodyCollider());
    EXPECT_TRUE(zone.isInsideZone);
    zone.OnTriggerEnter(crate);
    zone.OnTriggerExit(crate);
    EXPECT_TRUE(zone.isInsideZone) << "entering and leaving count only for the rider";
    // Unlike enter and exit, a stay report writes the flag for whatever body it names, true for
    // the rider and false for others. With both inside, the last report of a step decides.
    zone.OnTriggerStay(crate);
    EXPECT_FALSE(zone.isInsideZone) << "until the rider's own stay report sets it again";
    zone.OnTriggerStay(FootCollider());
    EXPECT_TRUE(zone.isInsideZone);
    zone.OnTriggerExit(BodyCollider());
    EXPECT_FALSE(zone.isInsideZone);
}

// --- Screen shake -----------------------------------------------------------------------------------

class ShakeTest : public CameraTest {
protected:
    // One sample per frame of camera and pogo, so two runs can be compared frame by frame.
    struct Track {
        std::vector<engine::Vec3> camera, pogo;
        float largestShake = 0;
    };
    /// Runs `frames` frames of the floating pogo drifting; `shake` acts once, after the 30th frame.
    Track Run(int frames, const std::function<void()>& shake, bool shakeSetting = true) {
        world.reset();  // the old world's save goes first, so it cannot unset the new one's
        Load("Space");
        // Has to follow Load, so that it changes the new world's setting and not the old one's.
        if (!shakeSetting) game::GameDataTarvo::SetScreenShake(false);
        Frames(1);
        Rb().velocity = {3, 1};
        Track t;
        for (int i = 0; i < frames; ++i) {
            // Acts before frame 30 runs, so camera[30] is the first sample that can show the
            // shake.
            if (i == 30 && shake) shake();
            Frames(1);
            t.camera.push_back(CamPos());
            t.pogo.push_back(PogoObject().transform().position());
            t.largestShake = std::max(t.largestShake, glm::length(Cam().shakeOffset()));
        }
        return t;
    }
};

TEST_F(ShakeTest, IsDrawnOverTheFollowAndLeavesNoTraceOnItOrOnTheRider) {
    // The reference run. Comparing tracks works because each run starts from a fresh world and
    // goes through the same steps.
    const Track still = Run(90, nullptr);
    const Track shaken = Run(90, [&] { Cam().Shake(0.4f, 0.4f); });
    EXPECT_EQ(shaken.pogo, still.pogo) << "the rider moves exactly as without a shake";
    EXPECT_GT(shaken.largestShake, 0.1f);
    // Each axis can reach the strength of 0.4, so the diagonal can reach about 0.57.
    EXPECT_LE(shaken.largestShake, 0.4f * std::sqrt(2.0f));
    float apart = 0;
    for (int i = 30; i < 50; ++i) apart = std::max(apart, glm::length(shaken.camera[i] - still.camera[i]));
    EXPECT_GT(apart, 0.1f) << "the view shakes";
    // The shake covers samples 30 to 49; starting at 55 leaves a few frames to spare.
    for (int i = 55; i < 90; ++i) {  // 0.4 s = 20 frames after the 30th
        ASSERT_NEAR(shaken.camera[i].x, still.camera[i].x, 1e-4f) << "frame " << i;
        ASSERT_NEAR(shaken.camera[i].y, still.camera[i].y, 1e-4f) << "frame " << i;
    }
    EXPECT_EQ(shaken.camera.back().z, -10);
}

TEST_F(ShakeTest, TheSettingOffKeepsTheViewStill) {
    const Track still = Run(60, nullptr);
    // An impact of 30 would shake with the setting on, so the still view here comes from the
    // setting.
    const Track off = Run(60, [&] { Cam().RiderDied(); Cam().HardLanding(30); }, false);
    EXPECT_EQ(off.camera, still.camera);
    EXPECT_EQ(off.largestShake, 0);
}

TEST_F(ShakeTest, HardLandingsShakeByTheirImpactAndGentleOnesNotAtAll) {
    std::vector<float> largest;
    // These bracket the limits: shaking starts somewhere between 10.4 and 12 and has stopped
    // growing by 20, so 45 gives exactly the same.
    for (const float impact : {5.0f, 10.4f, 12.0f, 16.0f, 20.0f, 45.0f}) {
        SCOPED_TRACE(impact);
        largest.push_back(Run(60, [&] { Cam().HardLanding(impact); }).largestShake);
    }
    EXPECT_EQ(largest[0], 0) << "an everyday bounce";
    EXPECT_EQ(largest[1], 0) << "just below the threshold";
    EXPECT_GT(largest[2], 0);
    EXPECT_LT(largest[2], largest[3]);
    EXPECT_LT(largest[3], largest[4]);
    EXPECT_EQ(largest[4], largest[5]) << "the shake stops growing at the hardest landing";
    const float death = Run(60, [&] { Cam().RiderDied(); }).largestShake;
    EXPECT_GT(death, largest[5]) << "a death shakes more than any landing";
}

TEST_F(ShakeTest, AWeakerShakeDoesNotCutAStrongerOneShort) {
    const Track strong = Run(60, [&] { Cam().Shake(0.5f, 0.5f); });
    // The second shake is both weaker and shorter; were it to replace the first, the tracks would
    // part at once.
    const Track both = Run(60, [&] { Cam().Shake(0.5f, 0.5f); Cam().Shake(0.05f, 0.1f); });
    EXPECT_EQ(both.camera, strong.camera);
}

TEST_F(ShakeTest, ARealHardLandingAndADeathShakeTheView) {
    Load("Flat", true);
    float largest = 0;
    // Two seconds, with landings at around the 5 m/s of a normal bounce, well below the impact
    // that starts a shake.
    for (int i = 0; i < 100; ++i) {  // the first drop and everyday bounces on flat ground
        Frames(1);
        largest = std::max(largest, glm::length(Cam().shakeOffset()));
    }
    EXPECT_EQ(largest, 0) << "bouncing along does not shake";
    Rb().velocity = {0, -16};  // a long drop's speed, shortly before the ground
    // Spin and tilt are cleared so that the pogo comes down upright, foot first.
    Rb().angularVelocity = 0;
    // At 16 m/s the ten frames below cover about 3.2 units, enough to reach the ground from this
    // height.
    MovePogo({PogoObject().transform().position().x, 2.5f, 0});
    PogoObject().transform().SetRotation(engine::Quat(1, 0, 0, 0));
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        largest = std::max(largest, glm::length(Cam().shakeOffset()));
    }
    EXPECT_GT(largest, 0.05f) << "a hard landing shakes";
    // The shake must have ended before the death, or what is left of it could pass for the death's
    // own.
    Seconds(1);
    EXPECT_EQ(glm::length(Cam().shakeOffset()), 0) << "and is over soon";
    Pogo().Die();
    Frames(2);
    EXPECT_GT(glm::length(Cam().shakeOffset()), 0.05f) << "a death shakes";
}

}  // namespace
}  // namespace playertest
