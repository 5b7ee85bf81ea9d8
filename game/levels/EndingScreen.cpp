/*
 * Builds a centred grid of medal slots on wake, one per level, each coloured by the best medal
 * stored for that level and labelled with its number. The medals and slots lists grow in step, so
 * index i in both belongs to level i + 1. BackToMenu is offered as an operation and loads the menu
 * scene.
 */
#include "game/levels/EndingScreen.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Schema.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameDataTarvo.h"

namespace game {

void EndingScreen::Describe(engine::Schema<EndingScreen>& s) {
    s.Field("medalSlotPrefab", &EndingScreen::medalSlotPrefab);
    s.Field("columns", &EndingScreen::columns);
    s.Field("spacing", &EndingScreen::spacing);
    s.Field("gold", &EndingScreen::gold);
    s.Field("silver", &EndingScreen::silver);
    s.Field("bronze", &EndingScreen::bronze);
    s.Field("empty", &EndingScreen::empty);
    s.Operation("BackToMenu", &EndingScreen::BackToMenu);
}

engine::Color EndingScreen::SlotColor(Medal medal) const {
    switch (medal) {
        case Medal::Gold: return gold;
        case Medal::Silver: return silver;
        case Medal::Bronze: return bronze;
        case Medal::None: break;
    }
    return empty;
}

void EndingScreen::Awake() {
    if (!medalSlotPrefab) {
        engine::Log::Error("{}: EndingScreen.medalSlotPrefab is not set", object().Path());
        return;
    }
    const int count = GameDataTarvo::TotalLevelCount;
    // Keeps the division and remainder below valid when the data sets columns to 0 or less.
    const int perRow = std::max(columns, 1);
    // Rounds up so a partly filled last row counts: 10 levels at 4 per row give 13 / 4 = 3 rows.
    const int rows = (count + perRow - 1) / perRow;
    for (int i = 0; i < count; ++i) {
        const int level = i + 1;
        const Medal medal = GameDataTarvo::GetLevelBestResult("Level" + std::to_string(level)).Medal;
        medals.push_back(medal);
        engine::Object* slot = engine().Spawn(*medalSlotPrefab, &object());
        if (!slot) {
            // An empty entry holds the failed slot's place, so later indices still match their
            // levels.
            slots.emplace_back();
            continue;
        }
        slot->SetName("Slot" + std::to_string(level));
        const int col = i % perRow, row = i / perRow;
        // Offsets are measured from the grid's middle: with 4 columns and spacing.x 100, column 0
        // lands at -150 and column 3 at 150. A short last row still fills from column 0.
        if (auto* rect = slot->Get<engine::RectTransform>())
            rect->anchoredPosition = {(static_cast<float>(col) - static_cast<float>(perRow - 1) / 2) * spacing.x,
                                      (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * spacing.y};
        auto* image = slot->Get<engine::Image>();
        if (image) image->color = SlotColor(medal);
        slots.emplace_back(image);
        if (auto* number = slot->GetInChildren<engine::Text>(true)) number->text = std::to_string(level);
    }
}

void EndingScreen::BackToMenu() {
    engine().time.timeScale = 1;
    engine().LoadScene("MainMenu");
}

}  // namespace game
