/*
 * Turns physics contacts into presses of the button found at creation on this object or above it,
 * dropping those that come too soon after the last.
 */
#include "game/objects/ActivatorButtonTrigger.h"

#include "engine/core/Engine.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collision.h"
#include "game/objects/ActivatorButton.h"

namespace game {

void ActivatorButtonTrigger::Describe(engine::Schema<ActivatorButtonTrigger>& s) {
    s.Field("lastHit", &ActivatorButtonTrigger::lastHit);
}

void ActivatorButtonTrigger::Awake() { button = GetInParent<ActivatorButton>(); }

void ActivatorButtonTrigger::OnCollisionEnter(const engine::Collision& collision) {
    const float now = engine().time.time;
    if (now < lastHit + kPressGap) return;
    // Returns before lastHit is written, so touching a collider without a body doesn't start a new
    // gap.
    if (!collision.otherRigidbody) return;
    if (button) button->Hit();
    lastHit = now;
}

}  // namespace game
