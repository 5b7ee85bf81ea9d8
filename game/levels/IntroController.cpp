/*
 * Boosts the spawned pogo during the intro, then removes itself. Start fetches the pogo and sets
 * initialized, without which the fixed steps do nothing.
 */
#include "game/levels/IntroController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/data/Schema.h"
#include "game/player/PogoController.h"
#include "game/player/PogoSpawner.h"

namespace game {

void IntroController::Describe(engine::Schema<IntroController>& s) {
    s.Field("manualBoost", &IntroController::manualBoost);
    s.Field("finished", &IntroController::finished);
    s.Field("pogoController", &IntroController::pogoController);
    s.Field("initialized", &IntroController::initialized);
}

void IntroController::Start() {
    // Without a spawner the reference keeps the value from the data.
    if (PogoSpawner* spawner = PogoSpawner::Instance.Get()) pogoController = spawner->SelectedPogoController;
    initialized = true;
}

void IntroController::FixedUpdate() {
    if (!initialized || removing_) return;
    if (manualBoost)
        if (PogoController* pogo = pogoController.Get()) pogo->Boost();
    // Tested after the boost, so a step that sees both flags still boosts once before the removal.
    if (finished) Finish();
}

void IntroController::Finish() {
    removing_ = true;
    if (engine::Animator* animator = Get<engine::Animator>()) engine().Destroy(*animator);
    engine().Destroy(*this);
}

}  // namespace game
