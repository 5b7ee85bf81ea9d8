// Whole runs of the shipped game, headless, on a fresh save: the committed proofs ride Level1 and
// Level2 to their finish lines, and the on-screen buttons are tapped where a player would tap them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "game/core/GameDataTarvo.h"
#include "game/levels/FinishCanvas.h"
#include "game/levels/IntroController.h"
#include "game/levels/LevelFinish.h"
#include "game/levels/MedalStatus.h"
#include "game/levels/UiActions.h"
#include "game/player/PogoController.h"
#include "tests/support/LevelRun.h"

namespace {

using game::GameDataTarvo;
using game::Medal;
using UiState = game::UiActions::UiState;

/// Coins still lying in the scene (they are named Coin1, Coin2, ... in the level data).
int CoinsLeft(test::LevelRun& run) {
    int n = 0;
    for (int i = 1; i <= 40; ++i)
        if (run.Find("Coin" + std::to_string(i))) ++n;
    return n;
}

game::FinishCanvas* FinishScreen(test::LevelRun& run) {
    return run.world.engine().FindComponent<game::FinishCanvas>();
}

/// What a finished run left on screen and in the save, read once the coin total has settled.
struct Finish {
    float time = 0;
    int collected = 0;
    game::FinishCanvas* screen = nullptr;
};

/// Plays on the proof the caller started at the level's load, to the finish screen, and checks what
/// every finish shares: the clock stopped, the rider gone, the display hidden, the screen filled in.
Finish RideToFinish(test::LevelRun& run, const std::string& level, int index) {
    Finish f;
    EXPECT_EQ(run.scene(), level);
    const int coinsAtStart = CoinsLeft(run);
    EXPECT_GE(coinsAtStart, 5) << level << " lays coins along its track";
    const bool done = run.RunUntil([&] { return FinishScreen(run) != nullptr; }, 120);
    EXPECT_TRUE(done) << "the proof of " << level << " did not reach the finish line; the rider is at x = "
                      << game::PogoSpawner::Instance->SelectedPogoInstance->transform().position().x;
    if (!done) return f;
    game::LevelManager* lm = run.level();
    EXPECT_EQ(lm->levelIndex, index);
    EXPECT_FALSE(lm->Started);
    f.time = lm->CurrentTime;
    f.collected = lm->CoinsCollected;
    // A real ride, not a shortcut: the levels are made for runs of half a minute or more.
    EXPECT_GT(f.time, 20.0f);
    EXPECT_LT(f.time, 60.0f);
    EXPECT_GE(f.collected, 1) << "the proof rides through some of the coins";
    EXPECT_EQ(CoinsLeft(run), coinsAtStart - f.collected) << "each coin taken counts once and vanishes";

    EXPECT_FALSE(game::PogoSpawner::Instance->SelectedPogoInstance->activeSelf()) << "the rider leaves at the line";
    EXPECT_EQ(run.Find("LevelUi/GameCanvas"), nullptr) << "the in-level display is hidden under the finish screen";
    // The coins total is written again 2 s after the screen opens; let it.
    run.Run(2.5f);
    EXPECT_FLOAT_EQ(lm->CurrentTime, f.time) << "the clock stays stopped on the finish screen";
    f.screen = FinishScreen(run);
    EXPECT_EQ(run.TextOf(run.FindAny("LevelUi/GameCanvas/LevelNumber")),
              (index < 10 ? "0" : "") + std::to_string(index));
    const std::string formatted = game::LevelFinish::FormatTime(f.time);
    EXPECT_EQ(f.screen->levelTxt->text, "LEVEL " + std::to_string(index));
    EXPECT_EQ(f.screen->currentTimeTxt->text, formatted);
    EXPECT_EQ(f.screen->coinsTotalTxt->text, "Coins total: " + std::to_string(GameDataTarvo::PlayerCoins()));
    return f;
}

const std::vector<std::string> kGoldPraise = {"EXCELLENT!!", "AWESOME!!",  "BRILLIANT!!",
                                              "PERFECT!!",   "GLORIOUS!!", "SPECTACULAR!!"};

TEST(LevelRuns, Level1ProofFinishesInGoldSavesTheRunAndNextOpensLevel2WhoseProofFinishesToo) {
    test::LevelRun run;
    run.world.Load("Level1");
    run.PlayProof("Level1");

    // The tutorial opens 2 s in and freezes the game until the proof taps GOT IT!.
    float openedAt = -1, clockWhileOpen = -1;
    bool clockMovedWhileOpen = false, seenClosed = false;
    run.onFrame = [&] {
        auto* ui = run.world.engine().FindWithTag("UiActions")->Get<game::UiActions>();
        if (!run.level()) return;
        if (ui->currentUiState == UiState::Tutorial) {
            if (openedAt < 0) {
                openedAt = run.level()->CurrentTime;
                clockWhileOpen = openedAt;
                EXPECT_NE(run.Find("LevelUi/TutorialScreen"), nullptr);
                EXPECT_EQ(run.Find("LevelUi/GameCanvas"), nullptr);
                EXPECT_EQ(run.timeScale(), 0);
            }
            clockMovedWhileOpen |= run.level()->CurrentTime != clockWhileOpen;
        } else if (openedAt >= 0 && !seenClosed) {
            seenClosed = true;
            EXPECT_EQ(run.timeScale(), 1);
            EXPECT_NE(run.Find("LevelUi/GameCanvas"), nullptr);
        }
    };
    const Finish one = RideToFinish(run, "Level1", 1);
    ASSERT_NE(one.screen, nullptr);
    EXPECT_NEAR(openedAt, 2.0f, 2 * test::LevelRun::kDt);
    EXPECT_TRUE(seenClosed) << "the tap on GOT IT! closes the tutorial";
    EXPECT_FALSE(clockMovedWhileOpen);
    run.onFrame = nullptr;

    // Gold, stored as the best result, with the gold medal coins and the coins picked up.
    EXPECT_LT(one.time, run.level()->goldTime);
    EXPECT_EQ(game::MedalStatus::Instance->text->text, "G") << "the badge still showed gold at the line";
    const game::LevelResult best = GameDataTarvo::GetLevelBestResult("Level1");
    EXPECT_FLOAT_EQ(best.Time, one.time);
    EXPECT_EQ(best.Medal, Medal::Gold);
    EXPECT_EQ(GameDataTarvo::LevelsFinished(), 1);
    const int banked = 5 + one.collected;
    EXPECT_EQ(GameDataTarvo::PlayerCoins(), banked);

    game::FinishCanvas& s = *one.screen;
    EXPECT_TRUE(s.goldMedal->activeSelf());
    EXPECT_FALSE(s.silverMedal->activeSelf());
    EXPECT_FALSE(s.bronzeMedal->activeSelf());
    EXPECT_NE(std::find(kGoldPraise.begin(), kGoldPraise.end(), s.complimentTxt->text), kGoldPraise.end())
        << s.complimentTxt->text;
    EXPECT_EQ(s.bestTimeTxt->text, "Best time: " + game::LevelFinish::FormatTime(one.time));
    EXPECT_EQ(s.topMedalTxt->text, "Best medal: GOLD");
    EXPECT_EQ(s.coinsGainedTxt->text, "Coins gained: +" + std::to_string(banked));

    const auto& audio = run.world.runtime().audio();
    EXPECT_EQ(audio.PlayCount("finish"), 1);
    EXPECT_EQ(audio.PlayCount("applause"), 1) << "gold earns applause";
    EXPECT_EQ(audio.PlayCount("coin"), one.collected);
    EXPECT_EQ(audio.PlayCount("death"), 0) << "the proof rides cleanly";

    // NEXT opens Level2 with a fresh clock and coin count.
    run.Tap(s.object().FindChild("Panel/NextButton"));
    ASSERT_EQ(run.scene(), "Level2");
    run.PlayProof("Level2");
    ASSERT_NE(run.level(), nullptr);
    EXPECT_EQ(run.level()->levelIndex, 2);
    EXPECT_EQ(run.level()->CoinsCollected, 0);
    EXPECT_EQ(run.timeScale(), 1);

    bool coinsShown = false;
    run.onFrame = [&] {
        if (!coinsShown)
            coinsShown = run.TextOf(run.FindAny("LevelUi/GameCanvas/Coins/Count")) == std::to_string(banked);
    };
    const Finish two = RideToFinish(run, "Level2", 2);
    run.onFrame = nullptr;
    EXPECT_TRUE(coinsShown) << "the display shows the coins banked in Level1";
    ASSERT_NE(two.screen, nullptr);
    EXPECT_LT(two.time, run.level()->goldTime);
    EXPECT_EQ(GameDataTarvo::GetLevelBestResult("Level2").Medal, Medal::Gold);
    EXPECT_FLOAT_EQ(GameDataTarvo::GetLevelBestResult("Level2").Time, two.time);
    EXPECT_EQ(GameDataTarvo::LevelsFinished(), 2);
    EXPECT_EQ(GameDataTarvo::PlayerCoins(), banked + 5 + two.collected);
    EXPECT_EQ(GameDataTarvo::GetLevelBestResult("Level1").Time, one.time) << "Level1's best is left alone";

    // MENU leaves for the main menu.
    run.Tap(two.screen->object().FindChild("Panel/MenuButton"));
    ASSERT_EQ(run.scene(), "MainMenu");
    EXPECT_EQ(run.timeScale(), 1);

    EXPECT_EQ(run.Problems(), std::vector<std::string>{});
}

TEST(LevelRuns, Level2ProofFinishesFromAFreshStartInGold) {
    test::LevelRun run;
    run.world.Load("Level2");
    run.PlayProof("Level2");
    const Finish two = RideToFinish(run, "Level2", 2);
    ASSERT_NE(two.screen, nullptr);
    EXPECT_EQ(GameDataTarvo::GetLevelBestResult("Level2").Medal, Medal::Gold);
    EXPECT_EQ(GameDataTarvo::LevelsFinished(), 2) << "finishing Level2 first still raises the progress to 2";
    EXPECT_EQ(GameDataTarvo::PlayerCoins(), 5 + two.collected);
    EXPECT_EQ(two.screen->topMedalTxt->text, "Best medal: GOLD");
    EXPECT_EQ(run.Problems(), std::vector<std::string>{});
}

TEST(LevelRuns, PauseFreezesTheLevelAndItsMenuResumesRestartsExplainsAndExits) {
    test::LevelRun run;
    run.world.Load("Level2");
    run.Run(1.5f);
    auto* pogo = game::PogoSpawner::Instance->SelectedPogoInstance.Get();
    ASSERT_NE(pogo, nullptr);
    auto* ui = run.world.engine().FindWithTag("UiActions")->Get<game::UiActions>();

    run.Tap("LevelUi/GameCanvas/PauseButton");
    EXPECT_EQ(ui->currentUiState, UiState::Paused);
    EXPECT_EQ(run.timeScale(), 0);
    EXPECT_NE(run.Find("LevelUi/PauseMenu/Panel/ResumeButton"), nullptr);
    EXPECT_EQ(run.Find("LevelUi/GameCanvas"), nullptr);
    const float clock = run.level()->CurrentTime;
    const engine::Vec3 where = pogo->transform().position();
    run.Run(1);
    EXPECT_EQ(run.level()->CurrentTime, clock) << "the clock stands still while paused";
    EXPECT_EQ(pogo->transform().position(), where) << "and so does the rider";

    // How to ride, from the pause menu, returns to the pause menu with the game still frozen.
    run.Tap("LevelUi/PauseMenu/Panel/HelpButton");
    EXPECT_EQ(ui->currentUiState, UiState::Tutorial);
    EXPECT_NE(run.Find("LevelUi/TutorialScreen"), nullptr);
    run.Tap("LevelUi/TutorialScreen/Panel/CloseButton");
    EXPECT_EQ(ui->currentUiState, UiState::Paused);
    EXPECT_EQ(run.timeScale(), 0);
    EXPECT_NE(run.Find("LevelUi/PauseMenu"), nullptr);

    run.Tap("LevelUi/PauseMenu/Panel/ResumeButton");
    EXPECT_EQ(ui->currentUiState, UiState::Play);
    EXPECT_EQ(run.timeScale(), 1);
    EXPECT_NE(run.Find("LevelUi/GameCanvas"), nullptr);
    EXPECT_EQ(run.Find("LevelUi/PauseMenu"), nullptr);
    run.Run(0.5f);
    EXPECT_GT(run.level()->CurrentTime, clock);

    // Restart from the pause menu: the same scene, fresh, running.
    run.Tap("LevelUi/GameCanvas/PauseButton");
    run.Tap("LevelUi/PauseMenu/Panel/RestartButton");
    ASSERT_TRUE(run.RunUntil([&] { return run.level() && run.level()->CurrentTime < clock; }, 1));
    EXPECT_EQ(run.scene(), "Level2");
    EXPECT_EQ(run.timeScale(), 1);

    // Exit from the pause menu: the main menu, unfrozen.
    run.Tap("LevelUi/GameCanvas/PauseButton");
    EXPECT_EQ(run.timeScale(), 0);
    run.Tap("LevelUi/PauseMenu/Panel/ExitButton");
    ASSERT_TRUE(run.RunUntil([&] { return run.scene() == "MainMenu"; }, 1));
    EXPECT_EQ(run.timeScale(), 1);

    // The menu's level buttons open the levels.
    run.Run(0.5f);
    run.Tap("MenuCanvas/LevelSelect/Content/Page1/Level1");
    ASSERT_TRUE(run.RunUntil([&] { return run.scene() == "Level1"; }, 1));
    EXPECT_EQ(run.Problems(), std::vector<std::string>{});
}

TEST(LevelRuns, AFirstLaunchGoesFromStartThroughTheChapterIntroIntoLevel1WithMusic) {
    test::LevelRun run;
    run.world.Load("Start");
    ASSERT_TRUE(run.RunUntil([&] { return run.scene() == "Chapter1Intro"; }, 1)) << "no level finished yet";
    // The intro hops the rider, gives it one boost and lets it go, then opens Level1.
    ASSERT_TRUE(run.RunUntil([&] { return run.world.engine().FindComponent<game::IntroController>() == nullptr; }, 4))
        << "the intro's animation finishes the intro controller";
    EXPECT_LT(game::PogoSpawner::Instance->SelectedPogoController->boostCurrentFuel, 100) << "the intro boosted";
    ASSERT_TRUE(run.RunUntil([&] { return run.scene() == "Level1"; }, 4));
    EXPECT_EQ(run.world.runtime().audio().PlayCount("musicMeadow"), 1) << "one chapter loop, kept from the intro into its level";
    EXPECT_EQ(run.Problems(), std::vector<std::string>{});
}

}  // namespace
