/*
 * Answers a collision with up to three effects: a spawned particle template, an animation state
 * and a sound. Each is skipped on its own when its reference is empty. One timestamp, lastHit,
 * throttles them together.
 */
#include "game/objects/CollisionEffect.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collision.h"
#include "game/objects/ObjectSpawn.h"

namespace game {

void CollisionEffect::Describe(engine::Schema<CollisionEffect>& s) {
    s.Field("particlesPrefab", &CollisionEffect::particlesPrefab);
    s.Field("hasObjectsRotation", &CollisionEffect::hasObjectsRotation);
    s.Field("spawnBreakTime", &CollisionEffect::spawnBreakTime);
    s.Field("ifAnimator", &CollisionEffect::ifAnimator);
    s.Field("animationName", &CollisionEffect::animationName);
    s.Field("ifAudio", &CollisionEffect::ifAudio);
    s.Field("lastHit", &CollisionEffect::lastHit);
}

void CollisionEffect::OnCollisionEnter(const engine::Collision& collision) {
    const float now = engine().time.time;
    // At spawnBreakTime 0 contacts aren't held back, even several at the same time. At 0.5, an
    // effect at 2.0 s blocks one at 2.4 s.
    if (now < lastHit + spawnBreakTime) return;
    if (particlesPrefab && !collision.contacts.empty()) {
        const engine::Vec2 p = collision.contacts.front().point;
        // Contact points are 2D, so the depth comes from this object, which places the particles
        // in its plane.
        const engine::Vec3 at(p.x, p.y, transform().position().z);
        if (hasObjectsRotation)
            engine().Spawn(*particlesPrefab, at, transform().rotation());
        else
            SpawnWithOwnRotation(engine(), particlesPrefab, at);
    }
    // Still reached when the collision carries no contact points; only the particles depend on
    // one.
    if (ifAnimator) ifAnimator->Play(animationName);
    if (ifAudio) ifAudio->Play();
    lastHit = now;
}

}  // namespace game
