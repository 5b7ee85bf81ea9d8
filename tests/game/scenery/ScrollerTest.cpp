// Texture scrollers (FollowUV, ScrollUV) and the fog colour publisher.

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderModule.h"
#include "game/scenery/DynamicFogChanger.h"
#include "game/scenery/FollowUV.h"
#include "game/scenery/ScrollUV.h"
#include "tests/game/scenery/SceneryWorld.h"

namespace scenerytest {
namespace {

// --- FollowUV --------------------------------------------------------------------------------------

struct FollowCase {
    const char* name;
    engine::Vec3 scale;
    // A divisor: the larger it is, the less the texture shifts for the same movement, as for a
    // layer further away.
    float parralax;
    engine::Vec3 move;
    engine::Vec2 shift;  // change of the texture offset after the move
};

class FollowUVTest : public SceneryWorld, public ::testing::WithParamInterface<FollowCase> {
protected:
    // Several followers can be made in one test, all starting from the same shared material; each
    // then works on its own `mat`.
    game::FollowUV& MakeFollower(engine::Vec3 position, engine::Vec3 scale, float parralax, bool randomize) {
        engine::Object& o = Build("Backdrop", position);
        o.transform().SetLocalScale(scale);
        AddMesh(o, Quad()).SetSharedMaterial(&shared);
        auto& f = o.Add<game::FollowUV>();
        f.parralax = parralax;
        f.randomizeStart = randomize;
        Live(o);
        return f;
    }
    // Renderers are given its address, so it must outlive them. It does, because TearDown destroys
    // the world before the fixture's members go.
    engine::Material shared;
};

TEST_P(FollowUVTest, OffsetShiftsByMovementOverParallaxAndScale) {
    const FollowCase& c = GetParam();
    game::FollowUV& f = MakeFollower({3, -1, 20}, c.scale, c.parralax, true);
    Frames(1);
    // Read after one frame, so the random start is in both readings and drops out of the
    // difference.
    const engine::Vec2 before = f.mat->mainTextureOffset;
    f.transform().SetPosition(f.transform().position() + c.move);
    Frames(1);
    const engine::Vec2 after = f.mat->mainTextureOffset;
    EXPECT_NEAR(after.x - before.x, c.shift.x, 1e-4);
    EXPECT_NEAR(after.y - before.y, c.shift.y, 1e-4);
    EXPECT_EQ(after, f.offset);
    EXPECT_EQ(shared.mainTextureOffset, engine::Vec2(0, 0)) << "the shared material is never written";
}

// The shift is move / scale / parralax on each axis: 2 / 1 / 2 = 1, at scale two 2 / 2 / 2 = 0.5,
// and -8 / 4 / 1 = -2 for the tall quad.
INSTANTIATE_TEST_SUITE_P(Moves, FollowUVTest,
                         ::testing::Values(FollowCase{"TwoUnitsRightHalfSpeed", {1, 1, 1}, 2, {2, 0, 0}, {1, 0}},
                                           FollowCase{"ScaleTwoHalvesIt", {2, 2, 1}, 2, {2, 0, 0}, {0.5f, 0}},
                                           FollowCase{"DownwardsOnTallQuad", {1, 4, 1}, 1, {0, -8, 0}, {0, -2}},
                                           FollowCase{"DiagonalFarLayer", {1, 1, 1}, 40, {8, 4, 0}, {0.2f, 0.1f}},
                                           FollowCase{"DepthIsIgnored", {1, 1, 1}, 2, {0, 0, 30}, {0, 0}}),
                         Named{});

// The random number is added to the position before dividing, so it is scaled too: a randomX of 10
// would give (10 + 6) / 2 / 4 = 2.
TEST_F(FollowUVTest, OffsetIsTheRandomShiftPlusPositionOverScaleAndParallax) {
    game::FollowUV& f = MakeFollower({6, 4, 0}, {2, 0.5f, 1}, 4, true);
    Frames(1);
    EXPECT_NEAR(f.offset.x, (f.randomX + 6) / 2 / 4, 1e-4);
    EXPECT_NEAR(f.offset.y, (f.randomY + 4) / 0.5f / 4, 1e-4);
}

TEST_F(FollowUVTest, RandomStartIsAWholeNumberInRangeAndCopiesDiffer) {
    int differing = 0;
    // Outside the allowed range, so the first copy always counts as differing.
    float lastX = 1e9f;
    for (int i = 0; i < 40; ++i) {
        game::FollowUV& f = MakeFollower({0, 0, 0}, {1, 1, 1}, 2, true);
        for (float r : {f.randomX, f.randomY}) {
            EXPECT_EQ(r, std::floor(r));
            EXPECT_GE(r, -500);
            EXPECT_LT(r, 500);
        }
        if (f.randomX != lastX) ++differing;
        lastX = f.randomX;
    }
    // Each copy is compared with the one before it, and a few chance repeats are allowed for.
    EXPECT_GT(differing, 30);
}

TEST_F(FollowUVTest, WithoutRandomStartTwoCopiesLineUp) {
    game::FollowUV& a = MakeFollower({5, 2, 0}, {1.5f, 1.5f, 1}, 3, false);
    game::FollowUV& b = MakeFollower({5, 2, 0}, {1.5f, 1.5f, 1}, 3, false);
    Frames(2);
    EXPECT_EQ(a.randomX, 0);
    EXPECT_EQ(a.randomY, 0);
    EXPECT_EQ(a.mat->mainTextureOffset, b.mat->mainTextureOffset);
    // The offsets match because equal inputs give equal results, not because both point at one
    // material.
    EXPECT_NE(a.mat, b.mat) << "each renderer has its own material";
}

// --- ScrollUV --------------------------------------------------------------------------------------

struct ScrollCase {
    const char* name;
    // Seconds per whole texture length, so a larger value scrolls more slowly.
    float scrollSpeed;
    bool x, y;
    engine::Vec2 start;  // the material's offset before the first frame
    float dt;
    float seconds;
    engine::Vec2 offset;
};

class ScrollUVTest : public SceneryWorld, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollUVTest, AdvancesByFrameTimeOverSpeed) {
    const ScrollCase& c = GetParam();
    engine::Object& o = Build("Clouds");
    AddMesh(o, Quad());
    auto& s = o.Add<game::ScrollUV>();
    s.scrollSpeed = c.scrollSpeed;
    s.scrollX = c.x;
    s.scrollY = c.y;
    Live(o);
    // Set after Live, when `mat` is ready to use, and before the first frame, so the scroller has
    // to add to whatever offset the material already holds.
    s.mat->mainTextureOffset = c.start;
    Seconds(c.seconds, c.dt);
    EXPECT_NEAR(s.mat->mainTextureOffset.x, c.offset.x, 1e-4);
    EXPECT_NEAR(s.mat->mainTextureOffset.y, c.offset.y, 1e-4);
    EXPECT_EQ(s.offset, s.mat->mainTextureOffset);
}

// An enabled axis gains seconds / scrollSpeed: 1 / 5 = 0.2 at either frame rate, and 1 / 0.5 = 2
// on top of 0.1 gives 2.1. An axis that is off keeps its starting value.
INSTANTIATE_TEST_SUITE_P(
    Rates, ScrollUVTest,
    ::testing::Values(ScrollCase{"DefaultsAt60", 5, true, false, {0, 0}, 1.0f / 60, 1, {0.2f, 0}},
                      ScrollCase{"DefaultsAt20", 5, true, false, {0, 0}, 1.0f / 20, 1, {0.2f, 0}},
                      ScrollCase{"BothAxes", 2, true, true, {0, 0}, 1.0f / 50, 2, {1, 1}},
                      ScrollCase{"VerticalRainFromOffset", 0.5f, false, true, {0.3f, 0.1f}, 1.0f / 60, 1, {0.3f, 2.1f}},
                      ScrollCase{"NeitherAxis", 5, false, false, {0.25f, 0.5f}, 1.0f / 60, 1, {0.25f, 0.5f}}),
    Named{});

TEST_F(ScrollUVTest, StandsStillWhileTheGameIsPaused) {
    engine::Object& o = Build("Clouds");
    AddMesh(o, Quad());
    auto& s = o.Add<game::ScrollUV>();
    Live(o);
    // Scrolls for a while first, so the pause has to hold an offset already under way.
    Seconds(0.5f);
    const engine::Vec2 before = s.mat->mainTextureOffset;
    // A time scale of zero makes the scaled frame time zero. Frames still run, but each adds
    // nothing, so the offset can be compared exactly.
    E().time.timeScale = 0;
    Seconds(1);
    EXPECT_EQ(s.mat->mainTextureOffset, before);
}

// --- DynamicFogChanger -----------------------------------------------------------------------------

class FogTest : public SceneryWorld {
protected:
    engine::Camera& MakeCamera(engine::Color background) {
        engine::Object& o = Build("FogCamera");
        auto& cam = o.Add<engine::Camera>();
        cam.backgroundColor = background;
        // Goes on the same object as the camera whose background it publishes; the pointer lets
        // tests read its remembered colour.
        fog = &o.Add<game::DynamicFogChanger>();
        Live(o);
        return cam;
    }
    engine::RenderModule& Render() { return world->runtime().render(); }
    bool Published() { return Render().HasGlobalColor("CameraBGColor"); }
    // The nines are a colour no case uses, so they can't pass for a published one.
    engine::Color Fog() { return Render().GetGlobalColor("CameraBGColor", {9, 9, 9, 9}); }
    game::DynamicFogChanger* fog = nullptr;
};

struct FogStartCase {
    const char* name;
    engine::Color background;
    bool published;
};

class FogStartTest : public FogTest, public ::testing::WithParamInterface<FogStartCase> {};

TEST_P(FogStartTest, PublishesOnlyAColourThatDiffersFromBlack) {
    const FogStartCase& c = GetParam();
    // Makes sure the colour isn't there already, or the later check would prove nothing.
    ASSERT_FALSE(Published());
    MakeCamera(c.background);
    Frames(3);
    EXPECT_EQ(Published(), c.published);
    if (c.published) {
        EXPECT_EQ(Fog(), c.background);
    }
}

// The change has to exceed a small tolerance: 5e-6 of blue doesn't count, 0.01 does. Alpha takes
// part as well, which is why black with alpha 0 is published while opaque black is not.
INSTANTIATE_TEST_SUITE_P(Starts, FogStartTest,
                         ::testing::Values(FogStartCase{"Black", {0, 0, 0, 1}, false},
                                           FogStartCase{"AlmostBlack", {0, 0, 5e-6f, 1}, false},
                                           FogStartCase{"DarkBlue", {0, 0, 0.01f, 1}, true},
                                           FogStartCase{"ClearBlack", {0, 0, 0, 0}, true},
                                           FogStartCase{"Dusk", {0.9f, 0.5f, 0.3f, 1}, true}),
                         Named{});

TEST_F(FogTest, FollowsTheBackgroundAsItChanges) {
    engine::Camera& cam = MakeCamera(engine::Color::Black());
    Frames(1);
    EXPECT_FALSE(Published());
    cam.backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    Frames(1);
    EXPECT_EQ(Fog(), cam.backgroundColor);
    // The remembered colour is what the next frame's background is compared with, so it has to
    // move along with each publication.
    EXPECT_EQ(fog->lastCameraColor, cam.backgroundColor);
    // Someone else sets the colour; a change too small to count does not overwrite it.
    Render().SetGlobalColor("CameraBGColor", {1, 0, 0, 1});
    // Far below the tolerance, so the red set from outside survives the frame; a component that
    // published every frame would replace it.
    cam.backgroundColor.r += 1e-6f;
    Frames(1);
    EXPECT_EQ(Fog(), engine::Color(1, 0, 0, 1));
    // Black was skipped at the start because it matched the remembered colour. Now that colour is
    // the blue from before, so black differs from it and is published.
    cam.backgroundColor = engine::Color::Black();
    Frames(1);
    EXPECT_EQ(Fog(), engine::Color::Black()) << "back to black is a change too";
}

// With no camera on the object the component logs a message starting with the object's name and
// publishes nothing, and the frame still completes.
TEST_F(FogTest, WithoutACameraItSaysSo) {
    engine::Object& o = Build("NoCamera");
    o.Add<game::DynamicFogChanger>();
    Live(o);
    Frames(1);
    EXPECT_TRUE(world->Logged("NoCamera: DynamicFogChanger needs a Camera"));
    EXPECT_FALSE(Published());
}

}  // namespace
}  // namespace scenerytest
