/*
 * Kills a pogo that enters the area. Awake turns the object's collider into a trigger, and
 * OnTriggerEnter does the rest.
 */
#include "game/player/DeathBounds.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "game/player/CameraController.h"
#include "game/player/PogoController.h"

namespace game {

void DeathBounds::Awake() {
    if (auto* c = Get<engine::Collider2D>())
        c->isTrigger = true;
    else
        engine::Log::Error("{}: DeathBounds needs a collider on the same object", object().Path());
}

void DeathBounds::OnTriggerEnter(engine::Collider2D& other) {
    // The controller is looked up on the root, so touching with a child part is enough; objects
    // without one pass through unharmed.
    auto* pogo = other.object().Root().Get<PogoController>();
    if (!pogo) return;
    pogo->Die();
    // An endless run that falls out of bounds freezes the camera at once.
    if (pogo->pogoMode == PogoController::PogoMode::Endless)
        if (CameraController* cam = CameraController::Instance.Get()) cam->target = nullptr;
}

}  // namespace game
