/*
 * Runs a cycle of hanging, falling, breaking and returning. Fall makes the body Dynamic and sets
 * triggered; the next collision starts DestroyAndRespawn, which hides the object, waits, and
 * restores its starting placement. triggered blocks a second fall and inAction a second break
 * until both are cleared at the end.
 */
#include "game/objects/Stalactite.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "game/objects/ObjectSpawn.h"
#include "game/player/PogoController.h"

namespace game {

void Stalactite::Describe(engine::Schema<Stalactite>& s) {
    s.Field("destroyDelay", &Stalactite::destroyDelay);
    s.Field("respawnDelay", &Stalactite::respawnDelay);
    s.Field("destroyParticles", &Stalactite::destroyParticles);
    s.Field("triggered", &Stalactite::triggered);
    s.Field("inAction", &Stalactite::inAction);
    s.Operation("Fall", &Stalactite::Fall);
}

void Stalactite::Start() {
    rb = Get<engine::Rigidbody2D>();
    initialPosition = transform().position();
    initialRotation = transform().eulerAngles();
    // Room for the parts it has now, so its fall mid-ride does not grow the lists.
    gathered_.clear();
    object().GetAllInChildren(gathered_);
    hidden_.reserve(gathered_.size());
}

void Stalactite::Fall() {
    if (triggered) return;
    if (rb) rb->bodyType = engine::Rigidbody2D::BodyType::Dynamic;
    triggered = true;
}

// The kill does not depend on triggered, so touching a hanging stalactite is deadly too, but only
// a released one goes on to break.
void Stalactite::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.otherRoot && collision.otherRoot->CompareTag("Player") && collision.otherRigidbody) {
        if (auto* pogo = collision.otherRigidbody->object().Get<PogoController>()) pogo->Die();
    }
    if (triggered && !inAction) {
        inAction = true;
        StartSequence(DestroyAndRespawn());
    }
}

// With the default delays, a first contact at 10 s breaks it at 11 s and brings it back at 14 s.
engine::Sequence Stalactite::DestroyAndRespawn() {
    co_await engine::Wait(destroyDelay);
    auto* collider = Get<engine::Collider2D>();
    // Every drawn part goes with it (a shine or a tip drawn on a child would otherwise hang in the air).
    gathered_.clear();
    object().GetAllInChildren(gathered_);
    hidden_.assign(gathered_.begin(), gathered_.end());
    // Static stops the fall and also makes it hang on return, since nothing later in the sequence
    // sets the body type.
    if (rb) rb->bodyType = engine::Rigidbody2D::BodyType::Static;
    if (collider) collider->SetEnabled(false);
    for (engine::Renderer* renderer : gathered_) renderer->SetEnabled(false);
    SpawnUpright(engine(), destroyParticles, transform().position());
    co_await engine::Wait(respawnDelay);
    if (collider) collider->SetEnabled(true);
    for (const engine::Ref<engine::Renderer>& renderer : hidden_)
        if (renderer) renderer->SetEnabled(true);
    transform().SetPosition(initialPosition);
    transform().SetEulerAngles(initialRotation);
    // Cleared last, so Fall is ignored until the stalactite is back in place.
    triggered = false;
    inAction = false;
}

}  // namespace game
