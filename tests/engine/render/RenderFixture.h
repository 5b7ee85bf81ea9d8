#pragma once
// An engine drawing headless into a small picture, a camera looking at the origin, and pixel reads.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Texture.h"

namespace rendertest {

using namespace engine;

class RenderFixture : public ::testing::Test {
protected:
    static constexpr int kW = 320, kH = 180;
    static constexpr Color kBackground{0, 0, 0.5f, 1};

    RenderFixture() : display(Display::OpenHeadless(kW, kH)), render(engine.AddModule<RenderModule>(display.get())) {
        Object& cam = engine.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0, 0, -10});
        camera = &cam.Add<Camera>();
        camera->orthographicSize = 5;  // 18 pixels per world unit at 180 pixels high
        camera->backgroundColor = kBackground;
    }

    /// Draws a frame and reads it back.
    void Draw() {
        ASSERT_TRUE(render.RenderFrame(engine));
        ASSERT_TRUE(render.ReadPixels(pixels));
    }
    Color At(int x, int y) const { return Texture::Unpack(pixels[static_cast<size_t>(y) * kW + x]); }
    /// Pixel under a world point.
    Color AtWorld(float x, float y) const {
        Vec3 s = camera->WorldToScreenPoint({x, y, 0});
        return At(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    static bool Near(const Color& a, const Color& b, float tolerance = 0.02f) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }

    std::unique_ptr<Display> display;
    Engine engine;
    RenderModule& render;
    Camera* camera = nullptr;
    std::vector<uint32_t> pixels;
};

}  // namespace rendertest

namespace engine {
inline std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace engine
