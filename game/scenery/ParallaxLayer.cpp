#include "game/scenery/ParallaxLayer.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/data/Schema.h"

namespace game {

void ParallaxLayer::Describe(engine::Schema<ParallaxLayer>& s) {
    s.Field("factor", &ParallaxLayer::factor);
    s.Field("period", &ParallaxLayer::period);
}

// v moved into [0, size).
static float Wrap(float v, float size) {
    const float w = v - size * std::floor(v / size);
    return w < size ? w : 0.0f;
}

void ParallaxLayer::Awake() {
    base_ = transform().localPosition();
    placedX_ = base_.x;
    if (period > 0) {
        // Each scene shows its own stretch of the layer, so neighbouring levels do not open on the same
        // hills; the same scene always shows the same one.
        uint32_t h = 2166136261u;
        for (char c : engine().activeSceneName()) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
        base_.x -= period * static_cast<float>(h % 1000) / 1000.0f;
    }
    LateUpdate();
}

// After the camera has moved (its controller runs earlier in the same phase), so the layer never lags.
void ParallaxLayer::LateUpdate() {
    const engine::Object* holder = object().parent();
    if (!holder) return;
    const engine::Vec3 view = holder->transform().position();
    // The layer moves back by what the world moves, times the factor, from where it was placed. It is
    // kept within one period to the left of its place, whichever way and however far the view went, so
    // a strip that reaches a view's half width left of its place and that plus a period right of it
    // always fills the view.
    float x = base_.x - view.x * factor.x;
    if (period > 0) x = placedX_ - period + Wrap(x - (placedX_ - period), period);
    transform().SetLocalPosition({x, base_.y - view.y * factor.y, base_.z});
}

}  // namespace game
