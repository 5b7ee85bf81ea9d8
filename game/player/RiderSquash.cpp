#include "game/player/RiderSquash.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/BouncyBit.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {
constexpr float kWiden = 0.5f;         // the body widens by half as much as it shortens
constexpr float kSoftestShare = 0.25f;  // even a gentle bounce squashes a little
constexpr float kPi = 3.14159265f;
}  // namespace

void RiderSquash::Describe(engine::Schema<RiderSquash>& s) {
    s.Field("body", &RiderSquash::body);
    s.Field("legs", &RiderSquash::legs);
    s.Field("squash", &RiderSquash::squash);
    s.Field("hardImpact", &RiderSquash::hardImpact);
    s.Field("duration", &RiderSquash::duration);
}

float RiderSquash::SquashAt(float t, float amount, float length) {
    if (!(t >= 0) || !(t < length) || length <= 0) return 0;
    // A damped bounce: squashed at the contact, through rest at a fifth, tallest at two fifths, then settling.
    const float u = t / length;
    const float envelope = (1 - u) * (1 - u);
    return amount * envelope * std::cos(2.5f * kPi * u);
}

float RiderSquash::AmountFor(float impact) const {
    const float share = hardImpact > 0 ? std::clamp(impact / hardImpact, kSoftestShare, 1.0f) : 1.0f;
    return squash * share;
}

void RiderSquash::Start() {
    bit_ = object().GetInChildren<BouncyBit>(true);
    engine::Object* b = body.Get();
    if (!b) return;
    sprite_ = b->Get<engine::SpriteRenderer>();
    if (sprite_) {
        size_ = sprite_->size;
        pivot_ = sprite_->pivot;
    }
    for (engine::Object* child : b->children()) {
        // Anything that collides stays put: moving it would change the ride.
        if (child->GetInChildren<engine::Collider2D>(true)) continue;
        Part p{child, child->transform().localPosition(), child->transform().localScale(), 0};
        const bool isLeg = std::any_of(legs.begin(), legs.end(), [&](const auto& l) { return l.Get() == child; });
        if (isLeg)
            if (auto* leg = child->Get<engine::SpriteRenderer>()) p.length = leg->size.y;
        parts_.push_back(p);
    }
}

void RiderSquash::LateUpdate() {
    float k = 0;
    if (BouncyBit* bit = bit_.Get(); bit && bit->lastBounceTime >= 0)
        k = SquashAt(engine().time.time - bit->lastBounceTime, AmountFor(bit->lastImpact), duration);
    if (k == applied_) return;
    Apply(k);
    applied_ = k;
}

void RiderSquash::Apply(float k) {
    const float tall = 1 - k;
    const float bottom = -pivot_.y * size_.y;  // the body's bottom edge, which stays where it is
    if (engine::SpriteRenderer* s = sprite_.Get()) {
        s->size = Vec2(size_.x * (1 + kWiden * k), size_.y * tall);
        s->pivot = Vec2(pivot_.x, s->size.y > 0 ? pivot_.y * size_.y / s->size.y : pivot_.y);
    }
    for (const Part& p : parts_) {
        engine::Object* o = p.object.Get();
        if (!o) continue;
        Vec3 pos = p.position;
        pos.y = bottom + (p.position.y - bottom) * tall;
        o->transform().SetLocalPosition(pos);
        if (p.length > 0) {
            // A leg's top sinks with the body; shortening it by as much keeps its boot on the peg.
            const float drawn = p.length * p.scale.y;
            const float sunk = p.position.y - pos.y;
            Vec3 scale = p.scale;
            scale.y = drawn > 0 ? p.scale.y * std::max(0.1f, (drawn - sunk) / drawn) : p.scale.y;
            o->transform().SetLocalScale(scale);
        }
    }
}

}  // namespace game
