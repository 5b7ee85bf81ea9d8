/*
 * Feeds the object's recent world positions to a line renderer. Start looks up the line on this
 * object and the body on its root; each LateUpdate then puts the current position into history_,
 * sets the line's alpha from the body's speed and copies the history into the line. Without a
 * simulated, dynamic body, or with the line disabled, history and line are emptied together.
 */
#include "game/player/SpeedTrail.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"

namespace game {

void SpeedTrail::Describe(engine::Schema<SpeedTrail>& s) {
    s.Field("minSpeed", &SpeedTrail::minSpeed);
    s.Field("fullSpeed", &SpeedTrail::fullSpeed);
    s.Field("points", &SpeedTrail::points);
    s.Field("alpha", &SpeedTrail::alpha);
}

float SpeedTrail::StrengthAt(float speed) const {
    // Equal or reversed bounds would divide by zero or turn the fade round, so they act as a
    // switch at minSpeed.
    if (fullSpeed <= minSpeed) return speed >= minSpeed ? 1.0f : 0.0f;
    return std::clamp((speed - minSpeed) / (fullSpeed - minSpeed), 0.0f, 1.0f);
}

void SpeedTrail::Start() {
    line_ = Get<engine::LineRenderer>();
    rb_ = object().Root().Get<engine::Rigidbody2D>();
    // Room for the whole trail (and the point pushed in before the oldest drops), so it never grows mid-ride.
    const size_t longest = static_cast<size_t>(std::max(points, 2));
    history_.reserve(longest + 1);
    if (engine::LineRenderer* line = line_.Get()) {
        line->SetPositionCount(0);
        line->positions.reserve(longest);
    }
}

void SpeedTrail::LateUpdate() {
    engine::LineRenderer* line = line_.Get();
    if (!line) return;
    const engine::Rigidbody2D* rb = rb_.Get();
    if (!line->enabled() || !rb || !rb->simulated || rb->bodyType != engine::Rigidbody2D::BodyType::Dynamic) {
        history_.clear();
        if (line->positionCount() > 0) line->SetPositionCount(0);
        return;
    }
    history_.insert(history_.begin(), transform().position());
    if (history_.size() > static_cast<size_t>(std::max(points, 2))) history_.resize(static_cast<size_t>(std::max(points, 2)));

    const float strength = StrengthAt(glm::length(rb->velocity));
    line->color.a = alpha * strength;
    // History fills below minSpeed too, so a trail that fades in already has its recent positions.
    const int shown = strength > 0 ? static_cast<int>(history_.size()) : 0;
    line->SetPositionCount(shown);
    for (int i = 0; i < shown; ++i) line->SetPosition(i, history_[static_cast<size_t>(i)]);
}

}  // namespace game
