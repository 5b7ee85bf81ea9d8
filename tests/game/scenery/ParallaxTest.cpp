// Parallax layers: a layer slides by its factor of the camera's travel, jumping only by whole periods,
// and never sits more than one period left of where it was placed, wherever the camera has gone (so a
// strip that reaches a view's half width left of its place and that plus a period right of it always
// fills the view).

#include <cmath>

#include "game/scenery/ParallaxLayer.h"
#include "tests/game/scenery/SceneryWorld.h"

namespace scenerytest {
namespace {

struct LayerCase {
    const char* name;
    float factor, period, placedX;
};

class ParallaxTest : public SceneryWorld, public ::testing::WithParamInterface<LayerCase> {
protected:
    game::ParallaxLayer& MakeLayer(engine::Object*& view) {
        const LayerCase c = GetParam();
        view = &Build("View");
        engine::Object& o = Build("Layer", {c.placedX, 1, 30}, view);
        game::ParallaxLayer& layer = o.Add<game::ParallaxLayer>();
        layer.factor = {c.factor, 0.3f};
        layer.period = c.period;
        Live(*view);
        return layer;
    }
    // a - b as the nearest value to 0 modulo `period`.
    static float ModDiff(float a, float b, float period) { return a - b - period * std::round((a - b) / period); }
};

TEST_P(ParallaxTest, SlidesByItsShareOfTheTravelAndStaysWithinAPeriodOfItsPlace) {
    const LayerCase c = GetParam();
    engine::Object* view = nullptr;
    game::ParallaxLayer& layer = MakeLayer(view);
    const float views[] = {0, 3.5f, 37, 61, 118.25f, 159.9f, -12, -47.5f, -130, 480, 1999.5f, 7.25f};
    float lastView = 0;
    float lastX = layer.transform().localPosition().x;
    for (float x : views) {
        SCOPED_TRACE(x);
        view->transform().SetPosition({x, x * 0.1f, -10});
        Frames(1);
        const engine::Vec3 at = layer.transform().localPosition();
        EXPECT_GE(at.x, c.placedX - c.period - 1e-3f);
        EXPECT_LE(at.x, c.placedX + 1e-3f);
        EXPECT_NEAR(ModDiff(at.x - lastX, -(x - lastView) * c.factor, c.period), 0, 2e-3f) << "moved by its share, up to whole periods";
        EXPECT_NEAR(at.y, 1 - x * 0.1f * 0.3f, 1e-3f);
        EXPECT_EQ(at.z, 30);
        lastView = x;
        lastX = at.x;
    }
}

INSTANTIATE_TEST_SUITE_P(Layers, ParallaxTest,
                         ::testing::Values(LayerCase{"FarHills", 0.25f, 40, 0}, LayerCase{"Clouds", 0.1f, 60, 0}, LayerCase{"NearHills", 0.5f, 30, 0},
                                           LayerCase{"PlacedToTheRight", 0.45f, 36, 12}, LayerCase{"PlacedToTheLeft", 0.2f, 48, -20}),
                         Named{});

}  // namespace
}  // namespace scenerytest
