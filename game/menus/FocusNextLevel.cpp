#include "game/menus/FocusNextLevel.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/data/Schema.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiModule.h"
#include "game/core/GameDataTarvo.h"
#include "game/menus/LevelButton.h"

namespace game {

void FocusNextLevel::Describe(engine::Schema<FocusNextLevel>&) {}

void FocusNextLevel::Start() {
    auto* ui = engine().GetModule<engine::UiModule>();
    if (!ui) return;
    const int next = std::clamp(GameDataTarvo::LevelsFinished() + 1, 1, GameDataTarvo::TotalLevelCount);
    std::vector<LevelButton*> buttons;
    object().GetAllInChildren<LevelButton>(buttons);
    for (LevelButton* b : buttons)
        if (b->levelNr == next && b->button) ui->Select(b->button.Get());
}

}  // namespace game
