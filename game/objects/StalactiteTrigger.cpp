/*
 * Passes the rider's entry on to the stalactite above it, checking the entering collider's root
 * because the tag is not looked for on child parts.
 */
#include "game/objects/StalactiteTrigger.h"

#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collider2D.h"
#include "game/objects/Stalactite.h"

namespace game {

void StalactiteTrigger::Describe(engine::Schema<StalactiteTrigger>&) {}

void StalactiteTrigger::Start() { stalactite = GetInParent<Stalactite>(); }

void StalactiteTrigger::OnTriggerEnter(engine::Collider2D& other) {
    if (stalactite && other.object().Root().CompareTag("Player")) stalactite->Fall();
}

}  // namespace game
