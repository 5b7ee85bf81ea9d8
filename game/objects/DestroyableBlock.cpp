/*
 * Breaks a block on a hard enough hit: the striking body's momentum is measured, particles are
 * spawned at the block's position, and the block's root object is destroyed.
 */
#include "game/objects/DestroyableBlock.h"

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/objects/ObjectSpawn.h"

namespace game {

void DestroyableBlock::Describe(engine::Schema<DestroyableBlock>& s) {
    s.Field("destroyParticles", &DestroyableBlock::destroyParticles);
}

void DestroyableBlock::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.otherRoot) return;
    auto* body = collision.otherRoot->Get<engine::Rigidbody2D>();
    if (!body) return;
    // The body's velocity as the contact is reported (after the step that made it).
    const float momentum = glm::length(body->velocity) * body->mass;
    // A mass of 0.5 at speed 0.4 gives 0.2 and leaves the block whole; at speed 0.5 it gives
    // exactly 0.25, which breaks it.
    if (momentum < kBreakMomentum) return;
    // Another contact may be reported once destruction has begun; this keeps the particles from
    // being spawned twice.
    if (object().IsDestroying()) return;
    SpawnUpright(engine(), destroyParticles, transform().position());
    engine().Destroy(object().Root());
}

}  // namespace game
