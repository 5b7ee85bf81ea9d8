// The shipped scenery: the sandbox scene with the storm backdrop and props, and every chapter backdrop.

#include <stdexcept>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderModule.h"
#include "game/scenery/FollowUV.h"
#include "game/scenery/ParallaxLayer.h"
#include "game/scenery/ScrollUV.h"
#include "tests/game/scenery/SceneryWorld.h"

namespace scenerytest {
namespace {

// A power of two, so frame times add up without rounding and 112 frames make exactly 3.5 s.
constexpr float kDt = 1.0f / 32;

class ShippedSceneryTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<test::GameWorld>();
        world->Load("sandbox/Scenery");
    }
    engine::Engine& E() { return world->engine(); }
    // Splits only at the first slash: "Main Camera/Chapter5Backdrop/Storm" finds the root "Main
    // Camera" and hands "Chapter5Backdrop/Storm" to FindChild in one piece. Without a slash the
    // whole path names a root.
    engine::Object& At(const std::string& path) {
        const auto slash = path.find('/');
        engine::Object* root = E().Find(path.substr(0, slash));
        engine::Object* o = !root || slash == std::string::npos ? root : root->FindChild(path.substr(slash + 1));
        // Thrown rather than asserted, so a renamed object fails the test instead of crashing the run.
        if (!o) throw std::runtime_error("the scenery sandbox has no object at \"" + path + "\"");
        return *o;
    }
    engine::Object& Storm() { return At("Main Camera/Chapter5Backdrop/Storm"); }
    std::unique_ptr<test::GameWorld> world;
};

TEST_F(ShippedSceneryTest, ThunderFlashesTheSkyBoltAndGlowThenCalms) {
    engine::Object& flash = *Storm().FindChild("Flash");
    engine::Object& bolt = *Storm().FindChild("Bolt");
    engine::Light& glow = *Storm().FindChild("Glow")->Get<engine::Light>();
    world->Frames(1, kDt);
    EXPECT_FALSE(flash.activeSelf());
    EXPECT_FALSE(bolt.activeSelf());
    EXPECT_EQ(glow.intensity, 0);
    world->Frames(111, kDt);  // 3.47 s after the first frame
    EXPECT_EQ(world->runtime().audio().PlayCount("thunder"), 0);
    // The 112th frame after the first lands on 3.5 s exactly, so together with the zero count one
    // frame earlier this pins the strike to a single frame.
    world->Frames(1, kDt);  // 3.5 s
    EXPECT_EQ(world->runtime().audio().PlayCount("thunder"), 1);
    EXPECT_TRUE(flash.activeSelf());
    EXPECT_TRUE(bolt.activeSelf());
    EXPECT_GT(glow.intensity, 0.5f);
    world->Frames(13, kDt);  // 0.4 s on
    EXPECT_FALSE(flash.activeSelf());
    EXPECT_FALSE(bolt.activeSelf());
    world->Frames(13, kDt);
    EXPECT_EQ(glow.intensity, 0) << "the glow has faded out";
    EXPECT_TRUE(Storm().Get<engine::Animator>()->IsInState("Calm"));
}

TEST_F(ShippedSceneryTest, FogFollowsThePanningCamerasColourAndHillsSlideAtTwoDepths) {
    engine::Camera& cam = *At("Main Camera").Get<engine::Camera>();
    engine::Object& far = At("Main Camera/Chapter5Backdrop/FarHills");
    engine::Object& near = At("Main Camera/Chapter5Backdrop/NearHills");
    world->Frames(1, kDt);
    const float camX = cam.transform().position().x;
    // Positions are kept relative to the camera. A layer fixed to the view would slide by 0 and
    // one fixed in the world by -moved, so the far hills have to come out in between.
    const float far0 = far.transform().position().x - camX, near0 = near.transform().position().x - camX;
    world->Seconds(5, kDt);
    const float moved = cam.transform().position().x - camX;
    // Stops here when the camera stands still, since the limit on the far hills below is a
    // fraction of its travel.
    ASSERT_GT(moved, 3) << "the camera pans";
    // How far each layer slid across the view while the camera panned.
    const float farSlid = far.transform().position().x - cam.transform().position().x - far0;
    const float nearSlid = near.transform().position().x - cam.transform().position().x - near0;
    EXPECT_LT(farSlid, 0) << "the far hills drift back";
    EXPECT_GT(farSlid, -moved / 2) << "slower than the camera goes";
    // Both slides are negative, so "faster" means a smaller number: if the far hills slid -1, the
    // near ones must be below -2.
    EXPECT_LT(nearSlid, 2 * farSlid) << "the nearer hills slide over twice as fast";
    engine::RenderModule& render = world->runtime().render();
    ASSERT_TRUE(render.HasGlobalColor("CameraBGColor"));
    EXPECT_TRUE(engine::NearlyEqual(render.GetGlobalColor("CameraBGColor", {}), cam.backgroundColor));
    // A copy, because the camera's own field goes on changing during the next 3 s. The second
    // comparison then shows that the global colour follows it rather than being set once.
    const engine::Color before = cam.backgroundColor;
    world->Seconds(3, kDt);
    EXPECT_FALSE(engine::NearlyEqual(cam.backgroundColor, before)) << "the sky colour moves";
    EXPECT_TRUE(engine::NearlyEqual(render.GetGlobalColor("CameraBGColor", {}), cam.backgroundColor));
}

TEST_F(ShippedSceneryTest, DecorIsMergedIntoOneMesh) {
    world->Frames(1, kDt);
    engine::Object& decor = At("Decor");
    EXPECT_TRUE(decor.activeInHierarchy());
    size_t parts = 0, vertices = 0;
    for (engine::Object* part : decor.children()) {
        EXPECT_FALSE(part->activeSelf()) << part->name();
        vertices += part->Get<engine::MeshFilter>()->sharedMesh()->vertices.size();
        ++parts;
    }
    // Guards the sum below: without children, an empty merged mesh would match a total of 0.
    EXPECT_EQ(parts, 6u);
    EXPECT_EQ(decor.Get<engine::MeshFilter>()->sharedMesh()->vertices.size(), vertices);
}

TEST_F(ShippedSceneryTest, PropsTidyThemselvesUp) {
    // A Ref turns false once its object is destroyed, which a plain reference could not show; the
    // sign survives, so a reference does for it.
    engine::Ref<engine::Object> balloon = &At("Balloon");
    engine::Object& sign = At("DropInSign");
    world->Frames(1, kDt);
    world->Seconds(1.2f, kDt);
    EXPECT_EQ(sign.Get<engine::Animator>(), nullptr) << "the drop-in animation is removed after a second";
    EXPECT_NEAR(sign.transform().localPosition().y, 0, 1e-3) << "and the sign stays where it landed";
    // 1.2 s gives 38 frames and 4.9 s gives 157, together 195 frames or about 6.09 s after the
    // first one, just past the balloon's 6 s. The puff must be there now and gone 51 frames later.
    world->Seconds(4.9f, kDt);
    EXPECT_FALSE(balloon) << "the balloon pops after 6 s";
    EXPECT_NE(E().Find("BalloonPop"), nullptr) << "leaving a puff where it was";
    world->Seconds(1.6f, kDt);
    EXPECT_EQ(E().Find("BalloonPop"), nullptr) << "and its puff clears itself away";
    int bushes = 0;
    for (engine::Object* root : E().roots())
        if (root->name().rfind("Bush", 0) == 0) {
            ++bushes;
            // The number in the name gives the bush's place in the row: Bush3 was placed at 18 +
            // 7.5 = 25.5 and may stand from 20.5 to 27.5. A root named "Bush" without a number
            // would make stof throw.
            const float placed = 18 + 2.5f * std::stof(root->name().substr(4));
            EXPECT_GE(root->transform().position().x, placed - 5);
            EXPECT_LE(root->transform().position().x, placed + 2);
        }
    EXPECT_LT(bushes, 8) << "some bushes are thinned out (seed 1)";
    EXPECT_GT(bushes, 0);
}

struct BackdropCase {
    const char* name;
    // Picks the template: 3 gives "Chapter3Backdrop".
    int chapter;
};

class BackdropTest : public SceneryWorld, public ::testing::WithParamInterface<BackdropCase> {
protected:
    void SetUp() override {
        world = std::make_unique<test::GameWorld>();
        world->Load("sandbox/Scenery");
    }
};

TEST_P(BackdropTest, LayersScrollAndSlideWithTheCamera) {
    const std::string name = "Chapter" + std::to_string(GetParam().chapter) + "Backdrop";
    // A bare object stands in for the camera. The backdrop hangs under it, so a child that did
    // nothing would be carried the full 10 units when the rig moves.
    engine::Object& cam = E().CreateObject("Rig");
    engine::Object* backdrop = E().Spawn(*E().sceneSource()->FindTemplate(name), &cam);
    ASSERT_NE(backdrop, nullptr);
    // A layer shows depth either by sliding its texture or by moving itself against the camera.
    const auto follows = backdrop->GetAllInChildren<game::FollowUV>();
    const auto scrolls = backdrop->GetAllInChildren<game::ScrollUV>();
    const auto layers = backdrop->GetAllInChildren<game::ParallaxLayer>();
    ASSERT_GE(follows.size() + layers.size(), 2u);
    // The starting values are read after one frame, so what the layers do in their first frame is
    // not counted as movement.
    Frames(1);
    std::vector<engine::Vec2> f0, s0;
    std::vector<engine::Vec3> l0;
    for (auto* f : follows) f0.push_back(f->offset);
    for (auto* s : scrolls) s0.push_back(s->offset);
    for (auto* l : layers) l0.push_back(l->transform().position());
    cam.transform().SetPosition({10, 0, 0});
    Frames(30);
    for (size_t i = 0; i < follows.size(); ++i) EXPECT_GT(follows[i]->offset.x, f0[i].x) << follows[i]->object().name();
    for (size_t i = 0; i < scrolls.size(); ++i) EXPECT_NE(scrolls[i]->offset, s0[i]) << scrolls[i]->object().name();
    for (size_t i = 0; i < layers.size(); ++i) {
        const float moved = layers[i]->transform().position().x - l0[i].x;
        EXPECT_GT(moved, 0) << layers[i]->object().name() << " follows the camera";
        EXPECT_LT(moved, 10) << layers[i]->object().name() << " but lags behind it";
    }
    // Logged looks for the text anywhere in a line, so this catches the "error: " prefix and also
    // a message containing the word.
    EXPECT_FALSE(world->Logged("error"));
}

INSTANTIATE_TEST_SUITE_P(Chapters, BackdropTest,
                         ::testing::Values(BackdropCase{"Meadow", 1}, BackdropCase{"Quarry", 2}, BackdropCase{"Canyon", 3},
                                           BackdropCase{"Glacier", 4}, BackdropCase{"Storm", 5}),
                         Named{});

}  // namespace
}  // namespace scenerytest
