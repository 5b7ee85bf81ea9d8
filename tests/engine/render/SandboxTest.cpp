// The sandbox scene (every renderer, each UI control, particles, a light, a fog background) loaded from
// data and photographed headless at 2.0 s, as `--headless --screenshot --at 2.0` does.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "PngDecode.h"
#include "engine/Runtime.h"
#include "engine/data/DataLoader.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

TEST(Sandbox, ScreenshotAtTwoSecondsIsNeitherBlankNorUniform) {
    RuntimeOptions options;
    options.dataDir = std::string(SPRINGLINE_SOURCE_DIR) + "/data";
    options.offscreenPicture = true;
    Runtime rt(options);
    rt.loader().SetBuildList({"Sandbox"});
    Engine& engine = rt.engine;
    RenderModule& render = rt.render();
    engine.LoadSceneNow("Sandbox");

    // Kept in the build folder so a person can look at it.
    const std::string path = "sandbox-2s.png";
    std::filesystem::remove(path);
    render.ScreenshotAt(path, 2.0f);
    for (int i = 0; i < 125; ++i) engine.Frame(1.0f / 60);
    ASSERT_EQ(render.screenshotsWritten(), 1) << render.screenshotError();

    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    int w = 0, h = 0;
    std::vector<uint32_t> px = pngtest::Decode(bytes, w, h);
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);

    std::set<uint32_t> colours(px.begin(), px.end());
    EXPECT_GT(colours.size(), 200u) << "a picture, not a few flat fills";
    // Every part of the frame has something in it: no quarter is a single colour.
    for (int qy = 0; qy < 2; ++qy)
        for (int qx = 0; qx < 2; ++qx) {
            std::set<uint32_t> q;
            for (int y = qy * 360; y < (qy + 1) * 360; y += 3)
                for (int x = qx * 640; x < (qx + 1) * 640; x += 3) q.insert(px[static_cast<size_t>(y) * 1280 + x]);
            EXPECT_GT(q.size(), 20u) << "quarter " << qx << "," << qy;
        }
    auto at = [&](int x, int y) { return Texture::Unpack(px[static_cast<size_t>(y) * 1280 + x]); };
    Color sky = at(640, 20), ground = at(640, 700), panel = at(40, 60);
    EXPECT_GT(sky.b, sky.r) << "sky at the top";
    EXPECT_GT(ground.r, ground.b) << "earth at the bottom";
    EXPECT_LT(panel.r + panel.g + panel.b, 0.8f) << "the dark HUD panel in the top-left corner";
}

}  // namespace
