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

void ParallaxLayer::Awake() {
    base_ = transform().localPosition();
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
    // The layer moves back by what the world moves, times the factor, from where it was placed.
    float dx = view.x * factor.x;
    if (period > 0) dx = std::fmod(dx, period);
    transform().SetLocalPosition({base_.x - dx, base_.y - view.y * factor.y, base_.z});
}

}  // namespace game
