/*
 * Moves an object along behind the endless rider without ever letting it slip back in x. Start
 * takes the rider from the PogoSpawner and notes where it stands; Update does nothing without a
 * rider, so the raw transform pointer is used only after that check.
 */
#include "game/endless/EndlessLeftSideLimiter.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "game/player/PogoController.h"
#include "game/player/PogoSpawner.h"

namespace game {

void EndlessLeftSideLimiter::Describe(engine::Schema<EndlessLeftSideLimiter>& s) {
    s.Field("pogo", &EndlessLeftSideLimiter::pogo);
    s.Field("pogoController", &EndlessLeftSideLimiter::pogoController);
    s.Field("initialPosition", &EndlessLeftSideLimiter::initialPosition);
    s.Field("initialPogoPosition", &EndlessLeftSideLimiter::initialPogoPosition);
    s.Field("newPosition", &EndlessLeftSideLimiter::newPosition);
    s.Field("lastX", &EndlessLeftSideLimiter::lastX);
}

void EndlessLeftSideLimiter::Start() {
    if (PogoSpawner* spawner = PogoSpawner::Instance.Get()) {
        pogo = spawner->SelectedPogoInstance;
        pogoController = spawner->SelectedPogoController;
    }
    if (!pogo) {
        engine::Log::Error("EndlessLeftSideLimiter on \"{}\": no pogo in the scene", object().Path());
        return;
    }
    pogoTransform = &pogo->transform();
    lastX = pogoTransform->position().x;
    initialPosition = transform().position();
    initialPogoPosition = pogoTransform->position();
}

void EndlessLeftSideLimiter::Update() {
    if (!pogo) return;
    if (pogoController && pogoController->isDead) return;
    const engine::Vec3 p = pogoTransform->position();
    // With a start at x 10 the wall first moves when the rider reaches 85, and is then placed at x
    // 10.
    if (p.x < initialPogoPosition.x + kTrail) return;
    newPosition.y = p.y;
    newPosition.z = p.z;
    // When the rider turns back, newPosition.x keeps its last value and only height and depth
    // follow.
    if (p.x >= lastX) {
        newPosition.x = p.x - kTrail;
        lastX = p.x;
    }
    transform().SetPosition(newPosition);
}

}  // namespace game
