#include "game/levels/TutorialAfterSeconds.h"

#include "engine/data/Schema.h"
#include "game/core/GameDataTarvo.h"
#include "game/levels/UiActions.h"

namespace game {

void TutorialAfterSeconds::Describe(engine::Schema<TutorialAfterSeconds>& s) {
    s.Field("uiActions", &TutorialAfterSeconds::uiActions);
    s.Field("seconds", &TutorialAfterSeconds::seconds);
    s.Operation("Tutorial", &TutorialAfterSeconds::Tutorial);
}

void TutorialAfterSeconds::Start() {
    Invoke(seconds, [this] { Tutorial(); });
}

void TutorialAfterSeconds::Tutorial() {
    // Only a first-time player is interrupted; everyone else finds it in the pause menu.
    if (GameDataTarvo::LevelsFinished() > 0) return;
    if (UiActions* a = uiActions.Get()) a->TutorialOn();
}

}  // namespace game
