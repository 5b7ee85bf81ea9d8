// The whole game as a player goes through it, headless, from a fresh save: first launch into the
// chapter 1 intro, every shipped level's proof in order with NEXT on each finish screen (through each
// chapter's intro), then, after the last level, THE END to the ending and MENU from it (a build whose row
// stops early leaves by MENU on its last finish screen), and the level select showing each finished
// level with its result. The save then holds every best time and medal, the menu's total time is their
// sum, and the coins banked are those the medals are worth plus those picked up. The executable, fed
// the same touches, ends in the same save.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/GameDataTarvo.h"
#include "game/levels/EndlessUnlockCanvas.h"
#include "game/levels/FinishCanvas.h"
#include "game/levels/EndingScreen.h"
#include "game/levels/LevelFinish.h"
#include "game/menus/LevelButton.h"
#include "tests/support/LevelRun.h"
#include "tests/support/TestSupport.h"

namespace {

using game::GameDataTarvo;

// The row is every level the build lists, Level1 on without a gap: a new chapter extends it.
int LastShippedLevel(const engine::Engine& engine) {
    const auto& build = engine.sceneSource()->BuildList();
    int n = 0;
    while (std::find(build.begin(), build.end(), "Level" + std::to_string(n + 1)) != build.end()) ++n;
    return n;
}

game::FinishCanvas* FinishScreen(test::LevelRun& run) {
    return run.world.engine().FindComponent<game::FinishCanvas>();
}

/// The operations the buttons under `root` call.
std::vector<std::string> ButtonOperations(engine::Object& root) {
    std::vector<std::string> out;
    for (engine::Button* b : root.GetAllInChildren<engine::Button>(true))
        for (const engine::Binding& binding : b->onClick) out.push_back(binding.operation ? binding.operation->name : "");
    return out;
}

/// What the save holds at the end of a run, to compare the test's run with the executable's.
struct SaveState {
    int levelsFinished = 0;
    int coins = 0;
    std::vector<game::LevelResult> best;  // levels 1 to TotalLevelCount
};

SaveState ReadSave() {
    SaveState s;
    s.levelsFinished = GameDataTarvo::LevelsFinished();
    s.coins = GameDataTarvo::PlayerCoins();
    for (int n = 1; n <= GameDataTarvo::TotalLevelCount; ++n) s.best.push_back(GameDataTarvo::GetLevelBestResult("Level" + std::to_string(n)));
    return s;
}

TEST(ChapterFlow, FirstLaunchThenEveryProofInOrderThroughNextTheIntrosAndTheEndingThenTheLevelSelectShowsTheResults) {
    test::LevelRun run;
    run.world.Load("Start");
    ASSERT_TRUE(run.RunUntil([&] { return run.scene() == "Chapter1Intro"; }, 1)) << "a first launch opens the intro";
    ASSERT_TRUE(run.RunUntil([&] { return run.scene() != "Chapter1Intro"; }, 20)) << "Chapter1Intro never ends";
    const int last = LastShippedLevel(run.world.engine());
    ASSERT_GE(last, 20);
    std::vector<float> times(last + 1, 0.0f);
    int expectedCoins = 0;  // the medals' worth plus the coins picked up, level by level
    for (int n = 1; n <= last; ++n) {
        const std::string level = "Level" + std::to_string(n);
        ASSERT_EQ(run.scene(), level);
        run.PlayProof(level);
        ASSERT_TRUE(run.RunUntil([&] { return FinishScreen(run) != nullptr; }, 120))
            << "the proof of " << level << " did not reach the finish line; the rider is at x = " << run.riderX() << ", clock "
            << run.level()->CurrentTime;
        ASSERT_NE(run.level(), nullptr);
        EXPECT_EQ(run.level()->levelIndex, n);
        times[n] = run.level()->CurrentTime;
        EXPECT_FLOAT_EQ(GameDataTarvo::GetLevelBestResult(level).Time, times[n]);
        EXPECT_EQ(GameDataTarvo::LevelsFinished(), n);
        // A first finish banks the medal's full worth and every coin picked up.
        const game::LevelFinish* line = run.world.engine().FindComponent<game::LevelFinish>();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(GameDataTarvo::GetLevelBestResult(level).Medal, line->levelResult.Medal) << level;
        const int worth = game::LevelFinish::MedalCoins(n, line->levelResult.Medal);
        EXPECT_EQ(line->coinsGained, worth + run.level()->CoinsCollected) << level;
        expectedCoins += worth + run.level()->CoinsCollected;
        // A proof may still hold a finger down when the line is crossed; the player lifts it before tapping.
        run.Play(engine::InputScript::Parse("0 -\n", "lift"));
        // The finish screen settles (its coin total is written 2 s in) before a player taps it.
        run.Run(2.5f);
        // The level that unlocks endless mode announces it over the finish screen; CONTINUE closes it.
        auto* unlock = run.world.engine().FindComponent<game::EndlessUnlockCanvas>();
        EXPECT_EQ(unlock != nullptr, n == GameDataTarvo::RequiredLevelsFinishedForEndless) << level;
        if (unlock) {
            run.Tap(unlock->object().FindChild("Panel/ContinueButton"));
            run.Run(0.5f);
            EXPECT_EQ(run.world.engine().FindComponent<game::EndlessUnlockCanvas>(), nullptr) << "CONTINUE closes it";
        }
        game::FinishCanvas* screen = FinishScreen(run);
        ASSERT_NE(screen, nullptr);

        if (n == GameDataTarvo::TotalLevelCount) {
            // The last level: its screen has no NEXT, and THE END opens the ending.
            engine::Object& root = screen->object();
            EXPECT_EQ(root.FindChild("Panel/NextButton"), nullptr) << "no NEXT after the last level";
            const std::vector<std::string> ops = ButtonOperations(root);
            EXPECT_EQ(std::count(ops.begin(), ops.end(), "LoadNextLevel"), 0) << "no button leads to a next level";
            run.Tap(root.FindChild("Panel/EndButton"));
            ASSERT_EQ(run.scene(), "Ending");
            run.Run(1.0f);
            float total = 0;  // single precision, in level order, as the label sums it
            for (int k = 1; k <= last; ++k) total += times[k];
            EXPECT_EQ(run.TextOf(run.Find("EndingCanvas/TotalTime")), game::LevelFinish::FormatTime(total));
            auto* board = run.Find("EndingCanvas/Medals")->Get<game::EndingScreen>();
            ASSERT_NE(board, nullptr);
            ASSERT_EQ(board->slots.size(), static_cast<size_t>(GameDataTarvo::TotalLevelCount));
            for (int k = 1; k <= last; ++k) {
                engine::Image* slot = board->slots[static_cast<size_t>(k - 1)].Get();
                ASSERT_NE(slot, nullptr) << k;
                EXPECT_EQ(slot->color, board->gold) << "Level" << k << "'s slot: every proof beats its gold time";
            }
            run.Tap("EndingCanvas/MenuButton");
            ASSERT_EQ(run.scene(), "MainMenu");
            break;
        }
        if (n == last) {
            // This build's row ends here: MENU to the level select.
            run.Tap(screen->object().FindChild("Panel/MenuButton"));
            ASSERT_EQ(run.scene(), "MainMenu");
            break;
        }
        run.Tap(screen->object().FindChild("Panel/NextButton"));
        if (n % 10 == 0) {
            const std::string intro = "Chapter" + std::to_string(n / 10 + 1) + "Intro";
            ASSERT_EQ(run.scene(), intro) << "NEXT after " << level << " opens the next chapter's intro";
            ASSERT_TRUE(run.RunUntil([&] { return run.scene() != intro; }, 20)) << intro << " never ends";
        }
        ASSERT_EQ(run.scene(), "Level" + std::to_string(n + 1)) << "NEXT after " << level;
    }

    // The level select builds its buttons from the save; give it its first frames.
    run.Run(0.5f);
    for (int n = 1; n <= last; ++n) {
        const std::string path = "MenuCanvas/LevelSelect/Content/Page" + std::to_string((n - 1) / 10 + 1) +
                                 "/Level" + std::to_string(n);
        engine::Object* o = run.FindAny(path);
        ASSERT_NE(o, nullptr) << "no level button at " << path;
        auto* b = o->Get<game::LevelButton>();
        ASSERT_NE(b, nullptr) << path;
        EXPECT_EQ(b->levelNr, n) << path;
        ASSERT_TRUE(b->button);
        EXPECT_TRUE(b->button->interactable) << "Level" << n << " is finished, so it is open";
        ASSERT_TRUE(b->timeText);
        EXPECT_TRUE(b->timeText->enabled()) << "Level" << n << " shows its time";
        EXPECT_EQ(b->timeText->text, game::LevelFinish::FormatTime(times[n])) << "Level" << n << "'s best time";
        // Every proof beats its gold time.
        ASSERT_TRUE(b->medal);
        EXPECT_EQ(b->medal->color, b->gold) << "Level" << n << "'s medal";
    }
    // The level after the row is not in this build: it stays shut and says so.
    if (last < 50) {
        const int n = last + 1;
        const std::string path = "MenuCanvas/LevelSelect/Content/Page" + std::to_string((n - 1) / 10 + 1) +
                                 "/Level" + std::to_string(n);
        engine::Object* o = run.FindAny(path);
        ASSERT_NE(o, nullptr) << "no level button at " << path;
        auto* b = o->Get<game::LevelButton>();
        ASSERT_TRUE(b && b->button) << path;
        EXPECT_FALSE(b->button->interactable) << path;
        EXPECT_EQ(b->timeText->text, "soon") << path;
    }
    // The save and the menu after the run.
    const SaveState after = ReadSave();
    EXPECT_EQ(after.levelsFinished, last);
    for (int n = 1; n <= GameDataTarvo::TotalLevelCount; ++n) {
        const game::LevelResult& r = after.best[static_cast<size_t>(n - 1)];
        EXPECT_EQ(r.Medal, n <= last ? game::Medal::Gold : game::Medal::None) << "Level" << n;
        if (n > last) {
            EXPECT_EQ(r.Time, 0.0f) << "Level" << n;
        }
    }
    EXPECT_EQ(after.coins, expectedCoins) << "the coins banked are the medals' worth plus the coins picked up";
    float storedTotal = 0;
    for (const game::LevelResult& r : after.best) storedTotal += r.Time;
    EXPECT_EQ(run.TextOf(run.Find("MenuCanvas/TopBar/TotalTime")), game::LevelFinish::FormatTime(storedTotal));
    engine::Object* lock = run.FindAny("MenuCanvas/LevelSelect/Content/Page0/Endless/Lock");
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->activeSelf(), last < GameDataTarvo::RequiredLevelsFinishedForEndless) << "the endless entry opens after level 25";
    EXPECT_EQ(run.Problems(), std::vector<std::string>{});

    // The executable, replaying every touch of that run from a fresh save, ends in the same place.
    engine::testing::ScratchFolder dir;
    std::ofstream(dir.Path("flow.txt")) << run.Transcript();
    const std::string command = std::string("'") + SPRINGLINE_EXE + "' --headless --seconds " +
                                std::to_string(run.world.engine().time.unscaledTime + 0.5f) + " --input '" +
                                dir.Path("flow.txt") + "' --save '" + dir.Path("save.db") + "' 2>'" + dir.Path("err.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream errors(dir.Path("err.txt"));
    const std::string said((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find("the run ended in \"MainMenu\""), std::string::npos) << said;
    engine::KeyValueStore save(dir.Path("save.db"));
    GameDataTarvo::UseStore(&save);
    const SaveState replayed = ReadSave();
    GameDataTarvo::UseStore(&run.world.store());
    EXPECT_EQ(replayed.levelsFinished, after.levelsFinished);
    EXPECT_EQ(replayed.coins, after.coins);
    for (int n = 1; n <= GameDataTarvo::TotalLevelCount; ++n) {
        const size_t i = static_cast<size_t>(n - 1);
        EXPECT_FLOAT_EQ(replayed.best[i].Time, after.best[i].Time) << "Level" << n;
        EXPECT_EQ(replayed.best[i].Medal, after.best[i].Medal) << "Level" << n;
    }
}

}  // namespace
