/*
 * Turns the number of finished levels into a chapter page and scrolls the view there once in
 * Start. The two calculations are static and keep no state; FocusNextLevel uses ChapterPage as
 * well, so the focused button lies on the page shown.
 */
#include "game/menus/LevelsInitialValue.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/ui/ScrollView.h"
#include "game/core/GameDataTarvo.h"

namespace game {

void LevelsInitialValue::Describe(engine::Schema<LevelsInitialValue>& s) { s.Field("scrollRect", &LevelsInitialValue::scrollRect); }

int LevelsInitialValue::ChapterPage(int finishedLevels) {
    // A stored count outside the game's levels (a damaged or edited save) would overflow the steps below.
    finishedLevels = std::clamp(finishedLevels, 0, GameDataTarvo::TotalLevelCount);
    int page = 1;
    // The test is strict: 10 finished levels stay on page 1, 11 give page 2 and 25 give page 3.
    for (int k = 1; finishedLevels - 10 * k > 0; ++k) ++page;
    return page;
}

// For 25 finished levels this is 3 / 5 = 0.6.
float LevelsInitialValue::PagePosition(int finishedLevels) { return static_cast<float>(ChapterPage(finishedLevels)) / 5.0f; }

void LevelsInitialValue::Start() {
    scrollRect = Get<engine::ScrollView>();
    if (!scrollRect) {
        engine::Log::Error("{}: LevelsInitialValue needs a ScrollView on its own object", object().Path());
        return;
    }
    scrollRect->SetHorizontalNormalizedPosition(PagePosition(GameDataTarvo::LevelsFinished()));
}

}  // namespace game
