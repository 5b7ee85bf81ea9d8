// Rain: streaks lean along their fall and the wind and fall that way at their own pace, slide against the
// camera's travel by the layer's drift, stay inside their box however far the view jumps, and never
// touch the engine's random numbers (a level with rain replays exactly as one without).

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/data/DataLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Texture.h"
#include "game/GameComponents.h"
#include "game/scenery/RainStreaks.h"
#include "tests/game/scenery/SceneryWorld.h"

namespace scenerytest {
namespace {

// Runs a rain layer hung under a view object and reads the streaks back through StreakCentre and
// Piece, both in the layer's own space. MakeRain builds the pair and brings it to life; the tests
// then step frames, move the view between them, or both, and compare positions before and after.
// The picture test at the end instead loads a small scene from text, renders one frame off screen
// and samples pixels at the places the layer reports.
constexpr float kDt = 1.0f / 60;

class RainTest : public SceneryWorld {
protected:
    /// A view object with a rain layer under it, as a backdrop hangs it under the camera.
    game::RainStreaks& MakeRain(float wind, float fall, engine::Vec2 drift = {0.5f, 0.5f}, engine::Vec2 area = {40, 30}, int seed = 1,
                                int steps = 3) {
        engine::Object& view = Build("View", {3, 2, 0});
        engine::Object& layer = Build("Rain", {0, 0, 0}, &view);
        game::RainStreaks& rain = layer.Add<game::RainStreaks>();
        rain.count = 24;
        rain.wind = wind;
        rain.fallSpeed = fall;
        rain.drift = drift;
        rain.area = area;
        rain.seed = seed;
        rain.steps = steps;
        // The tree goes live from its root only after the fields are filled in, since the streaks
        // are placed from them: a seed or count set later would come too late for start-up.
        Live(view);
        return rain;
    }
    static engine::Vec2 PieceCentre(const game::RainStreaks& rain, int i, int k) {
        engine::Vec2 lo, hi;
        rain.Piece(i, k, lo, hi);
        return (lo + hi) * 0.5f;
    }
    // The z part of the cross product, zero when the two vectors are parallel, whether they point
    // the same way or opposite ways.
    static float Cross(engine::Vec2 a, engine::Vec2 b) { return a.x * b.y - a.y * b.x; }
};

struct FallCase {
    const char* name;
    float wind, fall;
    // May be 0, which the layer treats as one piece.
    int steps;
};

class RainFallTest : public RainTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(RainFallTest, StreaksLeanAlongTheirFallAndFallThatWayAtTheirOwnPace) {
    const FallCase c = GetParam();
    game::RainStreaks& rain = MakeRain(c.wind, c.fall, {0.5f, 0.5f}, {40, 30}, 1, c.steps);
    // The fall speed is a positive number pointing down, hence the minus. Gale gives (14, -6), a
    // speed of about 15.2.
    const engine::Vec2 velocity(c.wind, -c.fall);
    // Needs a velocity that isn't zero; every case has a positive fall speed.
    const engine::Vec2 dir = velocity / glm::length(velocity);
    ASSERT_EQ(rain.Streaks(), 24);
    ASSERT_EQ(rain.Pieces(), std::max(1, c.steps));
    const int n = rain.Pieces();
    std::vector<engine::Vec2> before;
    for (int i = 0; i < rain.Streaks(); ++i) before.push_back(rain.StreakCentre(i));
    Frames(1, kDt);
    int moved = 0;
    // Starting values that the first measured streak is sure to replace.
    float slowest = 1e9f, fastest = 0;
    for (int i = 0; i < rain.Streaks(); ++i) {
        SCOPED_TRACE(i);
        const engine::Vec2 step = rain.StreakCentre(i) - before[static_cast<size_t>(i)];
        // Wrapping shifts a streak by about a box side, 40 or 30 units, while the longest real
        // step is Gale's 15.2 * 1.25 / 60, about 0.32. A limit of 1 tells them apart.
        if (glm::length(step) > 1) continue;  // wrapped round the box
        ++moved;
        EXPECT_NEAR(Cross(step, dir), 0, 1e-4f) << "falls along the wind";
        // The streak's speed as a share of the layer's nominal speed, so 1 is average; the
        // streak's length is expected to grow by the same factor.
        const float pace = glm::length(step) / (glm::length(velocity) * kDt);
        slowest = std::min(slowest, pace);
        fastest = std::max(fastest, pace);
        // Drawn around its centre, as long as it is fast, leaning along its fall, each piece upright
        // and at least as wide as a streak.
        const engine::Vec2 run = dir * (rain.length * pace);
        engine::Vec2 middle(0), lo, hi;
        for (int k = 0; k < n; ++k) {
            rain.Piece(i, k, lo, hi);
            // Holds even in calm air, where the sideways run is zero and a piece is exactly one
            // streak wide.
            EXPECT_GE(hi.x - lo.x, rain.width - 1e-5f);
            // The pieces split the streak's height evenly: with three steps each one is a third of
            // it.
            EXPECT_NEAR(hi.y - lo.y, std::abs(run.y) / static_cast<float>(n), 1e-3f);
            EXPECT_NEAR(hi.x - lo.x, rain.width + std::abs(run.x) / static_cast<float>(n), 1e-3f);
            // Half of lo + hi is a piece's centre, and dividing by n makes the sum the mean of all
            // centres.
            middle += (lo + hi) * (0.5f / static_cast<float>(n));
        }
        EXPECT_NEAR(glm::length(middle - rain.StreakCentre(i)), 0, 1e-4f);
        // A single piece has no second centre to draw an axis through.
        if (n > 1) {
            const engine::Vec2 axis = PieceCentre(rain, i, n - 1) - PieceCentre(rain, i, 0);
            EXPECT_NEAR(Cross(axis, dir), 0, 1e-4f) << "the steps lean along the fall";
            // The first and last centres each sit half a piece in from the ends, so they are (n -
            // 1)/n of the length apart, two thirds for three pieces. The positive dot product also
            // fixes the order: piece 0 is the upper end.
            EXPECT_NEAR(glm::dot(axis, dir), rain.length * pace * static_cast<float>(n - 1) / static_cast<float>(n), 1e-3f)
                << "from the upper end down, as long as the streak is fast";
        }
    }
    // At least 21 of the 24 streaks must have been measured, so the loop can't pass by skipping
    // them as wrapped.
    EXPECT_GT(moved, 20);
    EXPECT_GE(slowest, 0.75f - 1e-3f);
    EXPECT_LE(fastest, 1.25f + 1e-3f);
    EXPECT_GT(fastest - slowest, 0.1f) << "streaks fall at different paces";
}

INSTANTIATE_TEST_SUITE_P(Winds, RainFallTest,
                         ::testing::Values(FallCase{"Calm", 0, 10, 3}, FallCase{"BlownRight", 3, 12, 3}, FallCase{"BlownLeft", -4, 8, 4},
                                           FallCase{"Gale", 14, 6, 5}, FallCase{"OneBlock", 3, 12, 1}, FallCase{"NoStepsCountsAsOne", 3, 12, 0}),
                         Named{});

struct DriftCase {
    const char* name;
    engine::Vec2 drift;
};

class RainDriftTest : public RainTest, public ::testing::WithParamInterface<DriftCase> {};

TEST_P(RainDriftTest, StreaksSlideBackByTheirShareOfTheCamerasTravel) {
    // Wind and fall are both zero, so any movement comes from the drift alone. The box is large
    // beside a slide of at most 2 units, which makes a wrap unlikely.
    game::RainStreaks& rain = MakeRain(0, 0, GetParam().drift, {200, 200});
    Frames(1, kDt);
    const engine::Vec2 before = rain.StreakCentre(5);
    // Taken before the view moves, because the layer hangs under the view and the same local point
    // lies elsewhere in the world afterwards.
    const engine::Vec3 worldBefore = rain.transform().TransformPoint(engine::Vec3(before, 0));
    engine::Transform& view = rain.object().parent()->transform();
    view.SetPosition(view.position() + engine::Vec3(2, -1, 0));
    Frames(1, kDt);
    const engine::Vec2 slid = rain.StreakCentre(5) - before;
    // The slide runs against the travel: Far, with drift (0.3, 0.2) and the view moving (2, -1),
    // gives (-0.6, 0.2).
    EXPECT_NEAR(slid.x, -2 * GetParam().drift.x, 1e-4f);
    EXPECT_NEAR(slid.y, 1 * GetParam().drift.y, 1e-4f);
    // At full drift the layer is carried 2 right with the view and the streak slides 2 left within
    // it, so the two cancel out in the world.
    if (GetParam().drift == engine::Vec2(1, 1)) {
        const engine::Vec3 worldAfter = rain.transform().TransformPoint(engine::Vec3(rain.StreakCentre(5), 0));
        EXPECT_NEAR(glm::length(worldAfter - worldBefore), 0, 1e-4f) << "full drift holds a streak still in the world";
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, RainDriftTest,
                         ::testing::Values(DriftCase{"OnTheScreen", {0, 0}}, DriftCase{"Far", {0.3f, 0.2f}}, DriftCase{"InTheWorld", {1, 1}}),
                         Named{});

TEST_F(RainTest, StreaksStayInTheirBoxWhereverTheViewGoes) {
    const engine::Vec2 area(6, 4);
    game::RainStreaks& rain = MakeRain(5, 30, {0.8f, 0.8f}, area);
    engine::Transform& view = rain.object().parent()->transform();
    // The box is centred on the layer's origin, so a streak may be at most half the area away on
    // each axis.
    auto inside = [&] {
        for (int i = 0; i < rain.Streaks(); ++i) {
            const engine::Vec2 c = rain.StreakCentre(i);
            if (std::abs(c.x) > area.x / 2 + 1e-4f || std::abs(c.y) > area.y / 2 + 1e-4f) return false;
        }
        return true;
    };
    EXPECT_TRUE(inside()) << "placed inside";
    for (int frame = 0; frame < 120; ++frame) {
        // At drift 0.8 this slides the streaks by about 45.8 units, more than seven widths of the
        // 6-wide box, so taking off a single width would not bring them back inside.
        if (frame == 40) view.SetPosition(view.position() + engine::Vec3(57.3f, -21.1f, 0));  // a respawn far back
        if (frame == 80) view.SetPosition(view.position() + engine::Vec3(-123.4f, 8.9f, 0));
        Frames(1, kDt);
        ASSERT_TRUE(inside()) << "frame " << frame;
    }
    int spread = 0;
    // Each comparison adds 0 or 1. Clamping to the edge would also keep streaks inside but would
    // pile them up, so more than half must lie clear of streak 0.
    for (int i = 1; i < rain.count; ++i) spread += glm::length(rain.StreakCentre(i) - rain.StreakCentre(0)) > 0.1f;
    EXPECT_GT(spread, rain.count / 2) << "the streaks have not bunched up";
}

TEST_F(RainTest, TheSeedPlacesTheStreaksAndTheEnginesRandomNumbersAreLeftAlone) {
    // A copy in the same state as the engine's generator, taken before any rain exists so that
    // draws made during start-up would show too. If nothing was drawn, both give the same next
    // number at the end.
    engine::Random untouched = E().random;
    game::RainStreaks& a = MakeRain(3, 12, {0.5f, 0.5f}, {40, 30}, 7);
    game::RainStreaks& b = MakeRain(3, 12, {0.5f, 0.5f}, {40, 30}, 7);
    game::RainStreaks& c = MakeRain(3, 12, {0.5f, 0.5f}, {40, 30}, 8);
    Frames(90, kDt);
    int differs = 0;
    for (int i = 0; i < a.count; ++i) {
        // Exact equality is meant: equal seeds and fields go through the same arithmetic for all
        // 90 frames.
        EXPECT_EQ(a.StreakCentre(i), b.StreakCentre(i)) << i;
        differs += a.StreakCentre(i) != c.StreakCentre(i);
    }
    EXPECT_GT(differs, a.count / 2) << "another seed, other streaks";
    EXPECT_EQ(E().random.NextU32(), untouched.NextU32()) << "the rain drew nothing from the engine's generator";
}

}  // namespace
}  // namespace scenerytest

namespace scenerytest {
namespace {

// Drawn on the software path: each streak's pixels take the layer's colour, the sky beside them stays.
TEST(RainPicture, StreaksAreDrawnWhereTheyFallInTheLayersColour) {
    engine::RuntimeOptions o;
    o.dataDir = SPRINGLINE_SOURCE_DIR "/data";
    o.offscreenPicture = true;
    o.width = 320;
    o.height = 180;
    engine::Runtime rt(o, game::RegisterGameComponents);
    const std::string scene = R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": [0, 0, 0.2, 1]}],
         "children": [{"name": "Rain", "components": [{"type": "RainStreaks", "count": 6, "area": [16, 9], "fallSpeed": 12,
           "wind": 4, "length": 1.6, "width": 0.2, "color": [1, 0.5, 0, 1]}]}]}]})";
    for (engine::Object* r : rt.loader().BuildFromString(rt.engine, scene, "rain.json")) rt.engine.Activate(*r);
    rt.render().SetMode(engine::RenderModule::Mode::EveryFrame);
    rt.engine.Frame(1.0f / 60);
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(rt.render().ReadPixels(pixels));
    engine::Camera& cam = *rt.engine.Find("Cam")->Get<engine::Camera>();
    const game::RainStreaks& rain = *rt.engine.Find("Cam")->FindChild("Rain")->Get<game::RainStreaks>();
    // Looks up the pixel under a point given in the layer's space. The camera sits at x 0, y 0, so
    // layer and world agree there, and its orthographic view makes depth irrelevant. The row
    // length 320 must match o.width.
    auto at = [&](engine::Vec2 p) {
        const engine::Vec3 s = cam.WorldToScreenPoint({p, 0});
        return engine::Texture::Unpack(pixels[static_cast<size_t>(s.y) * 320 + static_cast<size_t>(s.x)]);
    };
    int seen = 0;
    for (int i = 0; i < rain.Streaks(); ++i) {
        const engine::Vec2 c = rain.StreakCentre(i);
        // The view reaches 5 units up and about 8.9 sideways; stopping at 7 and 4 keeps the sample
        // 0.6 to the right within it as well.
        if (std::abs(c.x) > 7 || std::abs(c.y) > 4) continue;  // near an edge of the view
        SCOPED_TRACE(i);
        ++seen;
        const engine::Color on = at(c);
        EXPECT_NEAR(on.r, 1, 0.02f);
        EXPECT_NEAR(on.g, 0.5f, 0.02f);
        // Across the slant, where no streak's piece (with a pixel's margin) lies.
        const engine::Vec2 side = c + engine::Vec2(0.6f, 0);
        bool covered = false;
        for (int j = 0; j < rain.Streaks(); ++j)
            for (int k = 0; k < rain.Pieces(); ++k) {
                engine::Vec2 lo, hi;
                rain.Piece(j, k, lo, hi);
                // A pixel is 10/180, about 0.056 units, so the margin of 0.1 is nearly two pixels
                // and keeps rounding at a streak's edge out of the sky check.
                covered = covered || (side.x > lo.x - 0.1f && side.x < hi.x + 0.1f && side.y > lo.y - 0.1f && side.y < hi.y + 0.1f);
            }
        // Skips just the sky check; the streak's own colour has been checked by now.
        if (covered) continue;
        const engine::Color beside = at(side);
        EXPECT_NEAR(beside.r, 0, 0.02f);
        EXPECT_NEAR(beside.b, 0.2f, 0.02f);
    }
    // Guards against a pass in which every streak was too near the edge to be looked at.
    EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace scenerytest
