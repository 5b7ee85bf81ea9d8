#include "game/levels/TutorialAfterSeconds.h"

#include "engine/data/Schema.h"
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
    if (UiActions* a = uiActions.Get()) a->TutorialOn();
}

}  // namespace game
