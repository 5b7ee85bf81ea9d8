/*
 * Makes a trigger area the pogo's respawn point the first time the player enters it. Start fetches
 * the pogo's controller, and OnTriggerEnter writes this checkpoint into its lastCheckpoint, then
 * plays the effects and shows the notice.
 */
#include "game/player/Checkpoint.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleEmitter.h"
#include "game/player/FollowerUI.h"
#include "game/player/PogoController.h"
#include "game/player/PogoSpawner.h"

namespace game {

void Checkpoint::Describe(engine::Schema<Checkpoint>& s) {
    s.Field("respawnPoint", &Checkpoint::respawnPoint);
    s.Field("checkpointHit", &Checkpoint::checkpointHit);
    s.Field("hitParticles", &Checkpoint::hitParticles);
    s.Field("hitAudio", &Checkpoint::hitAudio);
}

void Checkpoint::Start() {
    if (!isStartPoint && !Get<engine::Collider2D>())
        engine::Log::Error("{}: Checkpoint needs a trigger collider on the same object", object().Path());
    if (PogoSpawner* spawner = PogoSpawner::Instance.Get()) pogoController = spawner->SelectedPogoController;
}

void Checkpoint::OnTriggerEnter(engine::Collider2D& other) {
    // The tag is checked on the root object, so a collider on a child part of the player counts
    // too.
    if (isStartPoint || checkpointHit || !other.object().Root().CompareTag("Player")) return;
    // Set on the first entry, so further colliders of the same pogo do not replay the effects.
    checkpointHit = true;
    if (pogoController) pogoController->lastCheckpoint = this;
    for (const engine::Ref<engine::ParticleEmitter>& p : hitParticles)
        if (p) p->Play();
    if (hitAudio) hitAudio->Play();
    if (FollowerUI* bubble = FollowerUI::Instance.Get()) bubble->Notify("Checkpoint!");
}

}  // namespace game
