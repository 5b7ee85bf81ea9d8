// Stored integers are whatever the save file holds (an edited or damaged save): the menu's and the
// finish's arithmetic on them must hold for any int, never overflow or read out of bounds.

#include <gtest/gtest.h>

#include <climits>

#include "game/core/GameDataTarvo.h"
#include "game/levels/LevelFinish.h"
#include "game/menus/LevelButton.h"
#include "game/menus/LevelsInitialValue.h"
#include "tests/support/GameWorld.h"

namespace {

using game::GameDataTarvo;
using game::Medal;

TEST(StoredExtremes, AnyStoredLevelCountPicksAChapterPageAndLocks) {
    test::GameWorld w;
    const struct {
        int stored;
        float page;
        bool lastLevelOpen;
    } cases[] = {{INT_MIN, 0.2f, false}, {-1, 0.2f, false}, {51, 1.0f, true}, {INT_MAX, 1.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        w.store().SetInt(GameDataTarvo::LevelsFinishedKey, c.stored);
        const int finished = GameDataTarvo::LevelsFinished();
        EXPECT_EQ(finished, c.stored) << "read back unchanged";
        EXPECT_FLOAT_EQ(game::LevelsInitialValue::PagePosition(finished), c.page);
        EXPECT_FALSE(game::LevelButton::IsLocked(1, finished));
        EXPECT_EQ(game::LevelButton::IsLocked(GameDataTarvo::TotalLevelCount, finished), !c.lastLevelOpen);
    }
}

TEST(StoredExtremes, CoinTotalsStopAtTheIntLimitsAndUnknownMedalsAreWorthNothing) {
    test::GameWorld w;
    w.store().SetInt(GameDataTarvo::PlayerCoinsKey, INT_MAX - 2);
    GameDataTarvo::AddPlayerCoins(5);
    EXPECT_EQ(GameDataTarvo::PlayerCoins(), INT_MAX);
    w.store().SetInt(GameDataTarvo::PlayerCoinsKey, INT_MIN + 1);
    GameDataTarvo::AddPlayerCoins(-5);
    EXPECT_EQ(GameDataTarvo::PlayerCoins(), INT_MIN);

    for (int stored : {-1, 4, 7, INT_MAX}) EXPECT_EQ(game::LevelFinish::MedalCoins(1, static_cast<Medal>(stored)), 0) << stored;
    EXPECT_GT(game::LevelFinish::MedalCoins(1, Medal::Gold), 0);
}

}  // namespace
