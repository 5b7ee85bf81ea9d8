/*
 * Polls the input module each frame and calls UiActions::Pause when the focus is lost during plain
 * play. Start looks uiActions up by tag only when it is not already set.
 */
#include "game/levels/PauseOnFocusLoss.h"

#include "engine/core/Engine.h"
#include "engine/data/Schema.h"
#include "engine/input/InputModule.h"
#include "game/levels/UiActions.h"

namespace game {

void PauseOnFocusLoss::Describe(engine::Schema<PauseOnFocusLoss>& s) { s.Field("uiActions", &PauseOnFocusLoss::uiActions); }

void PauseOnFocusLoss::Start() {
    if (!uiActions)
        if (engine::Object* o = engine().FindWithTag("UiActions")) uiActions = o->Get<UiActions>();
}

void PauseOnFocusLoss::Update() {
    const auto* input = engine().GetModule<engine::InputModule>();
    UiActions* actions = uiActions.Get();
    if (!input || !actions || !input->focusLost()) return;
    // Only play itself is paused: the in-level menu shows exactly while nothing covers the game.
    const engine::Object* menu = actions->gameMenu.Get();
    // The state alone is not enough: a screen that hides the in-level menu without changing
    // currentUiState would otherwise get the pause menu on top.
    if (actions->currentUiState == UiActions::UiState::Play && menu && menu->activeInHierarchy()) actions->Pause();
}

}  // namespace game
