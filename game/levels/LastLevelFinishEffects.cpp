/*
 * Slows the camera and plays the confetti when the player enters the trigger.
 */
#include "game/levels/LastLevelFinishEffects.h"

#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleEmitter.h"
#include "game/player/CameraController.h"

namespace game {

namespace {
constexpr float kCreepSpeed = 0.01f;  // the camera all but stops on the last finish
}

void LastLevelFinishEffects::Describe(engine::Schema<LastLevelFinishEffects>& s) {
    s.Field("camController", &LastLevelFinishEffects::camController);
    s.Field("confetti", &LastLevelFinishEffects::confetti);
}

void LastLevelFinishEffects::OnTriggerEnter(engine::Collider2D& other) {
    // The tag is read from the root, so a collider on a child of the player counts too.
    if (!other.object().Root().CompareTag("Player")) return;
    // The two references are tested separately, so either may be left unset.
    if (camController) camController->speed = kCreepSpeed;
    if (confetti) confetti->Play();
}

}  // namespace game
