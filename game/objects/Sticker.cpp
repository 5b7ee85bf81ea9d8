/*
 * Gives a projectile a limited life and a deadly touch. Start notes the time, and both the age
 * check in Update and a collision end in DestroyProjectile.
 */
#include "game/objects/Sticker.h"

#include "engine/core/Engine.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collision.h"
#include "game/objects/ObjectSpawn.h"
#include "game/player/PogoController.h"
#include "game/player/PogoSpawner.h"

namespace game {

void Sticker::Describe(engine::Schema<Sticker>& s) {
    s.Field("maxLifeSeconds", &Sticker::maxLifeSeconds);
    s.Field("destroyParticles", &Sticker::destroyParticles);
    s.Operation("DestroyProjectile", &Sticker::DestroyProjectile);
}

void Sticker::Start() { startTime = engine().time.time; }

void Sticker::Update() {
    // With a start at 10 s and the default life of 4, it ends on the first frame later than 14 s.
    if (engine().time.time > startTime + maxLifeSeconds) DestroyProjectile();
}

void Sticker::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.otherRoot && collision.otherRoot->CompareTag("Player")) {
        PogoSpawner* spawner = PogoSpawner::Instance.Get();
        // The controller comes from the spawner, so it does not matter which part of the rider was
        // hit.
        if (spawner && spawner->SelectedPogoController) spawner->SelectedPogoController->Die();
    }
    DestroyProjectile();
}

void Sticker::DestroyProjectile() {
    // A contact and the end of life in one frame must not leave two bursts.
    if (object().IsDestroying()) return;
    SpawnUpright(engine(), destroyParticles, transform().position());
    engine().Destroy(object());
}

}  // namespace game
