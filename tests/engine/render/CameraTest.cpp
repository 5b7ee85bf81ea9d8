/*
 * Checks how an orthographic camera turns world points into screen pixels and back, and which
 * camera is chosen to draw. The first two tests build a CameraView directly from position,
 * rotation, size and screen dimensions, so they need no engine. The later two create an Engine
 * with a RenderModule and attach cameras to objects, which brings in depth, tag, active state and
 * the module's own screen size.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraView.h"
#include "engine/render/RenderModule.h"

using namespace engine;

namespace {

struct ViewCase {
    const char* name;
    Vec3 cameraPosition;
    float zDegrees;
    float size;
    int width, height;
    Vec3 world;
    Vec3 screen;  // expected pixels and depth
};

TEST(CameraView, MapsWorldPointsToScreenPixels) {
    // Size is half the visible height, so size 5 on 720 rows gives 720 / 10 = 72 pixels per unit.
    // The moved camera sees its point one unit right and one up: 640 + 72 = 712 and 360 - 72 =
    // 288, since screen y runs downwards. Depth is the distance along z from the camera, as in 4 -
    // (-10) = 14.
    const ViewCase cases[] = {
        {"centre", {0, 0, -10}, 0, 5, 1280, 720, {0, 0, 0}, {640, 360, 10}},
        {"top edge", {0, 0, -10}, 0, 5, 1280, 720, {0, 5, 0}, {640, 0, 10}},
        {"bottom edge", {0, 0, -10}, 0, 5, 1280, 720, {0, -5, 0}, {640, 720, 10}},
        {"right edge at 16:9", {0, 0, -10}, 0, 5, 1280, 720, {80.0f / 9.0f, 0, 0}, {1280, 360, 10}},
        {"camera moved", {10, 2, -10}, 0, 5, 1280, 720, {11, 3, 0}, {712, 288, 10}},
        {"zoomed out", {0, 0, -10}, 0, 10, 1280, 720, {2, 0, 4}, {712, 360, 14}},
        {"right edge at 4:3", {0, 0, -10}, 0, 5, 960, 720, {20.0f / 3.0f, 0, 0}, {960, 360, 10}},
        {"right edge at 19.5:9", {0, 0, -10}, 0, 5, 1560, 720, {65.0f / 6.0f, -5, 0}, {1560, 720, 10}},
        {"rotated camera", {0, 0, -10}, 90, 5, 1280, 720, {0, 1, 0}, {712, 360, 10}},
    };
    for (const ViewCase& c : cases) {
        CameraView v = CameraView::Make(c.cameraPosition, RotationZ(c.zDegrees), c.size, c.width, c.height);
        Vec3 s = v.WorldToScreen(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3f) << c.name;
        EXPECT_NEAR(s.y, c.screen.y, 1e-3f) << c.name;
        EXPECT_NEAR(s.z, c.screen.z, 1e-4f) << c.name;
        // Feeds back the computed point with its depth in z, which is needed to recover the world
        // z.
        Vec3 back = v.ScreenToWorld(s);
        EXPECT_NEAR(glm::length(back - c.world), 0, 1e-3f) << c.name << ": screen to world is not the inverse";
    }
}

TEST(CameraView, WiderScreensSeeMoreAtTheSidesButTheSameHeight) {
    CameraView narrow = CameraView::Make({0, 0, -10}, Quat(1, 0, 0, 0), 5, 960, 720);
    CameraView wide = CameraView::Make({0, 0, -10}, Quat(1, 0, 0, 0), 5, 1560, 720);
    EXPECT_FLOAT_EQ(narrow.visibleMax.y - narrow.visibleMin.y, 10);
    EXPECT_FLOAT_EQ(wide.visibleMax.y - wide.visibleMin.y, 10);
    EXPECT_NEAR(narrow.visibleMax.x - narrow.visibleMin.x, 40.0f / 3.0f, 1e-4f);
    EXPECT_NEAR(wide.visibleMax.x - wide.visibleMin.x, 65.0f / 3.0f, 1e-4f);
    // The half widths are 65/6, about 10.83, and 20/3, about 6.67, so a box starting at x = 10 is
    // partly inside the wide view and wholly outside the narrow one.
    EXPECT_TRUE(wide.Overlaps({10, 0}, {11, 1}));
    EXPECT_FALSE(narrow.Overlaps({10, 0}, {11, 1}));
}

TEST(Camera, ActiveCameraIsTheDeepestThenTheMainCamera) {
    Engine engine;
    auto& render = engine.AddModule<RenderModule>(nullptr);
    Object& a = engine.CreateObject("Day");
    Camera& day = a.Add<Camera>();
    Object& b = engine.CreateObject("Night");
    b.SetTag("MainCamera");
    Camera& night = b.Add<Camera>();
    EXPECT_EQ(render.activeCamera(), &night) << "equal depth: the one tagged MainCamera";
    // A greater depth outranks the tag, which only settled the tie above.
    day.depth = 1;
    EXPECT_EQ(render.activeCamera(), &day);
    a.SetActive(false);
    EXPECT_EQ(render.activeCamera(), &night) << "an inactive camera does not draw";
    b.SetActive(false);
    EXPECT_EQ(render.activeCamera(), nullptr);
}

TEST(Camera, WorldToScreenPointUsesTheRenderModulesScreen) {
    Engine engine;
    engine.AddModule<RenderModule>(nullptr);
    Object& o = engine.CreateObject("Main Camera");
    o.transform().SetPosition({3, 0, -10});
    Camera& cam = o.Add<Camera>();
    cam.orthographicSize = 4;
    // The point is level with the camera in x and 4 units up, exactly the half height, so it lands
    // in the middle of the top row.
    Vec3 s = cam.WorldToScreenPoint({3, 4, 0});
    EXPECT_NEAR(s.x, 640, 1e-3f);
    EXPECT_NEAR(s.y, 0, 1e-3f);
    EXPECT_NEAR(cam.aspect(), 16.0f / 9.0f, 1e-5f);
}

}  // namespace
