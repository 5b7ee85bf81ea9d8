// A pit reads as a hole at a glance in every chapter's style: drawn on the software path, its inside is
// clearly darker than the ground beside it. "Clearly" is a luminance contrast of at least 3:1, the
// least that large shapes need to stand apart for most eyes.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/Runtime.h"
#include "engine/core/Engine.h"
#include "engine/data/DataLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Texture.h"

namespace {

using namespace engine;

// Relative luminance of an sRGB colour.
float Luminance(const Color& c) {
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

TEST(PitContrast, APitIsClearlyDarkerThanTheGroundBesideItInEveryChapterStyle) {
    for (const char* style : {"Meadow", "Quarry", "Canyon", "Glacier", "Storm"}) {
        SCOPED_TRACE(style);
        RuntimeOptions o;
        o.dataDir = SPRINGLINE_SOURCE_DIR "/data";
        o.offscreenPicture = true;
        o.width = 320;
        o.height = 180;
        Runtime rt(o);
        // A pit 6 m wide and 8 deep in a flat line, seen from just above it.
        const std::string scene = std::string(R"({"objects": [
            {"name": "Cam", "tag": "MainCamera", "position": [0, -2, -10],
             "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": [0.55, 0.78, 0.95, 1]}]},
            {"name": "Ground", "components": [{"type": "Track", "style": ")") + style + R"(", "walls": false,
             "points": [[-30, 0], [-3, 0], [-3, -8], [3, -8], [3, 0], [30, 0]]}]}]})";
        for (Object* r : rt.loader().BuildFromString(rt.engine, scene, "pit.json")) rt.engine.Activate(*r);
        rt.render().SetMode(RenderModule::Mode::EveryFrame);
        rt.engine.Frame(1.0f / 60);
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(rt.render().ReadPixels(pixels));
        Camera& cam = *rt.engine.Find("Cam")->Get<Camera>();
        auto at = [&](float x, float y) {
            const Vec3 s = cam.WorldToScreenPoint({x, y, 0});
            return Texture::Unpack(pixels[static_cast<size_t>(s.y) * 320 + static_cast<size_t>(s.x)]);
        };
        // Inside the pit halfway down, and the ground the same depth below the line beside it.
        const float inside = Luminance(at(0, -3));
        const float beside = Luminance(at(-8, -3));
        EXPECT_GE((beside + 0.05f) / (inside + 0.05f), 3.0f) << "inside " << inside << ", beside " << beside;
        // And the pit never shows the sky through it.
        EXPECT_GT(std::abs(Luminance(cam.backgroundColor) - inside), 0.2f);
    }
}

}  // namespace
