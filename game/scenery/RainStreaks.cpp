/*
 * Simulates rain as a fixed pool of streak centres in the object's own space. Awake places the
 * centres, gives each a pace and notes where the view is; LateUpdate then moves them by fall, wind
 * and camera travel and wraps them back into the box. Draw changes none of that state and asks
 * Piece for each rectangle.
 */
#include "game/scenery/RainStreaks.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/data/Schema.h"
#include "engine/render/ShapeDrawer.h"

namespace game {

void RainStreaks::Describe(engine::Schema<RainStreaks>& s) {
    s.Field("count", &RainStreaks::count);
    s.Field("area", &RainStreaks::area);
    s.Field("fallSpeed", &RainStreaks::fallSpeed);
    s.Field("wind", &RainStreaks::wind);
    s.Field("length", &RainStreaks::length);
    s.Field("width", &RainStreaks::width);
    s.Field("steps", &RainStreaks::steps);
    s.Field("drift", &RainStreaks::drift);
    s.Field("seed", &RainStreaks::seed);
    DescribeRenderer(s);
}

// The camera's place: the rain hangs under a backdrop that hangs under the camera, so its parent moves
// with the view (the object itself when it has none).
engine::Vec2 RainStreaks::ViewPosition() const {
    const engine::Object* holder = object().parent();
    return engine::Vec2((holder ? holder->transform() : transform()).position());
}

void RainStreaks::Awake() {
    const size_t n = static_cast<size_t>(std::max(0, count));
    // Goes through uint32_t so a negative seed is not sign-extended: -1 becomes 4294967295.
    engine::Random random(static_cast<uint64_t>(static_cast<uint32_t>(seed)));
    centres_.resize(n);
    pace_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        centres_[i] = {random.Range(-0.5f, 0.5f) * area.x, random.Range(-0.5f, 0.5f) * area.y};
        pace_[i] = random.Range(0.75f, 1.25f);
    }
    // Without this the first LateUpdate would take the view's whole distance from the origin as
    // camera travel.
    lastView_ = ViewPosition();
}

// After the camera has moved (its controller runs earlier in the same phase), like the parallax layers.
void RainStreaks::LateUpdate() {
    const float dt = engine().time.deltaTime;
    const engine::Vec2 view = ViewPosition();
    const engine::Vec2 moved = view - lastView_;
    lastView_ = view;
    // A camera step of 2 to the right with drift 0.6 slides the streaks by -1.2.
    const engine::Vec2 slide(-moved.x * drift.x, -moved.y * drift.y);
    const engine::Vec2 velocity(wind, -fallSpeed);
    // Brings v into [-size / 2, size / 2): with size 48, 25 becomes 25 - 48 * 1 = -23. A size of 0
    // or less leaves that axis unwrapped.
    auto wrap = [](float v, float size) { return size > 0 ? v - size * std::floor(v / size + 0.5f) : v; };
    for (size_t i = 0; i < centres_.size(); ++i) {
        engine::Vec2& c = centres_[i];
        c += velocity * (pace_[i] * dt) + slide;
        c = {wrap(c.x, area.x), wrap(c.y, area.y)};
    }
}

void RainStreaks::Piece(int i, int k, engine::Vec2& lo, engine::Vec2& hi) const {
    const engine::Vec2 fall(wind, -fallSpeed);
    const float speed = glm::length(fall);
    // Still air with no fall has no direction to normalise, so the streak hangs straight down
    // instead of dividing by 0.
    const engine::Vec2 along = speed > 0 ? fall / speed : engine::Vec2(0, -1);
    const engine::Vec2 run = along * (length * pace_[static_cast<size_t>(i)]);
    const engine::Vec2 top = centres_[static_cast<size_t>(i)] - run * 0.5f;
    const float n = static_cast<float>(Pieces());
    // Neighbouring pieces share an end, so the staircase has no gaps: with 3 pieces, k = 1 covers
    // the run from one third to two thirds.
    const engine::Vec2 a = top + run * (static_cast<float>(k) / n), b = top + run * (static_cast<float>(k + 1) / n);
    const engine::Vec2 half(width * 0.5f, 0);
    // Sorted per axis because wind of either sign may put a or b further left.
    lo = glm::min(a, b) - half;
    hi = glm::max(a, b) + half;
}

void RainStreaks::Draw(engine::RenderContext& ctx) {
    if (centres_.empty() || color.a <= 0) return;
    const engine::Affine2 f = ctx.LocalToScreen(transform().localToWorld());
    const engine::Rgba8 c = engine::Rgba8::From(color);
    const engine::BlendMode blend = engine::BlendMode::Alpha;
    const int pieces = Pieces();
    engine::Vec2 lo, hi;
    for (int i = 0; i < Streaks(); ++i)
        for (int k = 0; k < pieces; ++k) {
            Piece(i, k, lo, hi);
            engine::ShapeDrawer::Rect(ctx.list, f, lo, hi, nullptr, {0, 0}, {1, 1}, c, blend);
        }
}

bool RainStreaks::WorldBounds(engine::Vec2& min, engine::Vec2& max) const {
    const engine::Vec2 p(transform().position());
    const engine::Vec3 scale = glm::abs(transform().lossyScale());
    // Built from the box, not the moving centres, so falling rain does not change the bounds. 1.25
    // is the upper limit of the paces drawn in Awake, hence the longest streak.
    const engine::Vec2 reach = (area * 0.5f + engine::Vec2(length * 1.25f + width)) * std::max(scale.x, scale.y);
    min = p - reach;
    max = p + reach;
    return true;
}

}  // namespace game
