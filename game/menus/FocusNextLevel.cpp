#include "game/menus/FocusNextLevel.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/data/Schema.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiModule.h"
#include "game/core/GameDataTarvo.h"
#include "game/menus/LevelButton.h"
#include "game/menus/LevelsInitialValue.h"

namespace game {

void FocusNextLevel::Describe(engine::Schema<FocusNextLevel>&) {}

void FocusNextLevel::Start() {
    auto* ui = engine().GetModule<engine::UiModule>();
    if (!ui) return;
    // The next level, unless it begins a chapter the level select does not show yet (after levels 10,
    // 20, ...): then the last level of the page shown, so the focus is always in sight.
    const int finished = GameDataTarvo::LevelsFinished();
    const int next = std::clamp(std::min(finished + 1, 10 * LevelsInitialValue::ChapterPage(finished)), 1, GameDataTarvo::TotalLevelCount);
    std::vector<LevelButton*> buttons;
    object().GetAllInChildren<LevelButton>(buttons);
    for (LevelButton* b : buttons)
        if (b->levelNr == next && b->button) ui->Select(b->button.Get());
}

}  // namespace game
