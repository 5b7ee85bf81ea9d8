// The camera's follow, its offset limits, the fade-in, and zoom zones.

#include "engine/audio/AudioListener.h"
#include "engine/render/Camera.h"
#include "game/player/ZoomZone.h"
#include "tests/game/player/PlayerWorld.h"

namespace playertest {
namespace {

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
    Frames(3);
    EXPECT_EQ(Count("FadeIn"), 0u);
}

TEST_F(CameraTest, SettlesFiveUnitsBehindAPogoAtRest) {
    Load("Space");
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
    Frames(1);
    EXPECT_FLOAT_EQ(Cam().newXOffset, c.goal);
}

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
    EXPECT_NEAR(Cam().finalXOffset, before + (-11 - before) * 0.3f, 1e-4) << "the offset is smoothed on its own";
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
    EXPECT_FLOAT_EQ(Cam().newXOffset, -6);
    Seconds(12, 1.0f / 60);
    Rb().velocity = {0, 0};
    Seconds(12, 1.0f / 60);
    EXPECT_NEAR(CamPos().x, 10 - 5, 0.02f);
    EXPECT_NEAR(CamPos().y, 1, 0.01f);
}

TEST_F(CameraTest, NoTargetFreezesTheCamera) {
    Load("Space");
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
    zone.OnTriggerStay(crate);
    EXPECT_FALSE(zone.isInsideZone) << "until the rider's own stay report sets it again";
    zone.OnTriggerStay(FootCollider());
    EXPECT_TRUE(zone.isInsideZone);
    zone.OnTriggerExit(BodyCollider());
    EXPECT_FALSE(zone.isInsideZone);
}

}  // namespace
}  // namespace playertest
