/*
 * Gives a body that touches the pad one impulse along the pad's up axis, so rotating the pad aims
 * the launch. Contacts without a body on the other root are ignored and don't start the gap.
 */
#include "game/objects/JumpPad.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

void JumpPad::Describe(engine::Schema<JumpPad>& s) {
    s.Field("jumpForce", &JumpPad::jumpForce);
    s.Field("lastHit", &JumpPad::lastHit);
}

void JumpPad::Awake() {
    if (!Get<engine::Collider2D>()) engine::Log::Error("{}: JumpPad needs a collider on its object", object().Path());
}

void JumpPad::OnCollisionEnter(const engine::Collision& collision) {
    const float now = engine().time.time;
    // The gap belongs to the pad, not to each body: a second body landing 0.05 s after a launch
    // isn't launched.
    if (now < lastHit + kLaunchGap) return;
    if (!collision.otherRoot) return;
    auto* body = collision.otherRoot->Get<engine::Rigidbody2D>();
    if (!body) return;
    const engine::Vec3 up = transform().up();
    // An impulse acts at once, independent of step length: jumpForce 10 adds a speed of 5 to a
    // body of mass 2.
    body->AddForce(engine::Vec2(up.x, up.y) * jumpForce, engine::Rigidbody2D::ForceMode::Impulse);
    lastHit = now;
}

}  // namespace game
