/*
 * Turns the first touch by the rider into one coin for the current run, then a particle burst,
 * then the coin's removal.
 */
#include "game/levels/CoinCollectable.h"

#include "engine/core/Engine.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collider2D.h"
#include "game/core/CurrentRun.h"

namespace game {

void CoinCollectable::Describe(engine::Schema<CoinCollectable>& s) {
    s.Field("particlesPrefab", &CoinCollectable::particlesPrefab);
    s.Field("collected", &CoinCollectable::collected);
}

void CoinCollectable::OnTriggerEnter(engine::Collider2D& other) {
    // The tag is read from the root, so a collider on a child part of the rider counts too.
    if (collected || !other.object().Root().CompareTag("Player")) return;
    collected = true;
    // Without a current run the coin still bursts and disappears, uncounted.
    if (CurrentRun* run = CurrentRun::Instance.Get()) run->CoinTaken();
    if (particlesPrefab) {
        // At the template's own pose first, so the burst keeps the template's rotation.
        if (engine::Object* burst = engine().Spawn(*particlesPrefab)) burst->transform().SetPosition(transform().position());
    }
    engine::Object* coin = object().parent();
    engine().Destroy(coin ? *coin : object());
}

}  // namespace game
