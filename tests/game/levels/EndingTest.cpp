// The end of the game on the shipped screens: the last level's finish (played on a small fixture
// track named Level50, so it does not wait for the real one) offers no NEXT, leads to the ending,
// which shows the total time and a slot for each of the fifty levels, and the ending leads back to
// the menu. NEXT asked for after the last level opens the ending as well.

#include <algorithm>

#include "engine/data/DataLoader.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"
#include "game/core/GameDataTarvo.h"
#include "game/levels/EndingScreen.h"
#include "game/levels/FinishCanvas.h"
#include "game/levels/LevelFinish.h"
#include "game/levels/UiActions.h"
#include "game/player/CameraController.h"
#include "tests/support/LevelRun.h"
#include "tests/support/TestSupport.h"

namespace {

using game::GameDataTarvo;
using game::LevelFinish;
using Medal = game::Medal;

std::string Fixture() {
    return engine::testing::ReadBytes(std::string(SPRINGLINE_SOURCE_DIR) + "/tests/game/levels/fixtures/LastLevel.json");
}

class EndingTest : public ::testing::Test {
protected:
    void SetUp() override {
        run.world.runtime().loader().AddScene("Level50", Fixture(), "tests/game/levels/fixtures/LastLevel.json");
    }
    engine::Object& Rider() { return *game::PogoSpawner::Instance->SelectedPogoInstance; }
    void MoveRider(float x) {
        Rider().transform().SetPosition({x, 1, 0});
        run.world.Frames(2);
    }
    game::FinishCanvas* Screen() { return run.world.engine().FindComponent<game::FinishCanvas>(); }
    /// Every button under `root` with what it calls.
    static std::vector<std::string> Operations(engine::Object& root) {
        std::vector<std::string> out;
        for (engine::Button* b : root.GetAllInChildren<engine::Button>(true))
            for (const engine::Binding& binding : b->onClick) out.push_back(binding.operation ? binding.operation->name : "");
        return out;
    }

    test::LevelRun run;
};

TEST_F(EndingTest, TheLastFinishHasNoNextAndLeadsThroughTheEndingToTheMenu) {
    // Three levels with results of each medal, one whose stored medal is damaged; the others never finished.
    const std::pair<int, game::LevelResult> stored[] = {{1, {20.125f, Medal::Gold}},
                                                        {2, {31.5f, Medal::Silver}},
                                                        {7, {44.75f, Medal::Bronze}},
                                                        {9, {12.5f, static_cast<Medal>(7)}}};
    for (const auto& [n, r] : stored) GameDataTarvo::SetLevelBestResult("Level" + std::to_string(n), r);
    GameDataTarvo::SetLevelsFinished(49);

    run.world.Load("Level50");
    run.Run(0.5f);
    ASSERT_NE(run.level(), nullptr);
    ASSERT_EQ(run.level()->levelIndex, 50);
    auto* camera = run.world.engine().FindWithTag("MainCamera")->Get<game::CameraController>();
    auto* confetti = run.Find("LastEffects/Confetti")->Get<engine::ParticleEmitter>();
    ASSERT_FALSE(confetti->isPlaying());
    MoveRider(14);
    EXPECT_FLOAT_EQ(camera->speed, 0.01f) << "the camera all but stops before the last line";
    EXPECT_TRUE(confetti->isPlaying());
    EXPECT_EQ(Screen(), nullptr);
    MoveRider(22);
    game::FinishCanvas* screen = Screen();
    ASSERT_NE(screen, nullptr) << "the rider crossed the last finish line";
    const float time = run.level()->CurrentTime;

    // The results are filled as on every finish screen; no button goes on to a next level.
    engine::Object& root = screen->object();
    EXPECT_EQ(run.TextOf(root.FindChild("Panel/LevelCaption")), "LEVEL 50");
    EXPECT_EQ(run.TextOf(root.FindChild("Panel/CurrentTime")), LevelFinish::FormatTime(time));
    EXPECT_EQ(run.TextOf(root.FindChild("Panel/TopMedal")), "Best medal: GOLD");
    EXPECT_EQ(root.FindChild("Panel/NextButton"), nullptr);
    const std::vector<std::string> ops = Operations(root);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "LoadNextLevel"), 0) << "no dead NEXT";
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "Open"), 1) << "one way into the ending";
    engine::Object* end = root.FindChild("Panel/EndButton");
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(run.TextOf(end->FindChild("Caption")), "THE END");
    run.Run(0.5f);
    engine::UiModule& ui = run.world.runtime().ui();
    ASSERT_NE(ui.focused(), nullptr);
    EXPECT_EQ(&ui.focused()->object(), end) << "keys and gamepads start on THE END";

    run.Tap(end);
    ASSERT_EQ(run.scene(), "Ending");
    run.Run(0.5f);
    float total = 0;
    for (int n = 1; n <= GameDataTarvo::TotalLevelCount; ++n)
        total += GameDataTarvo::GetLevelBestResult("Level" + std::to_string(n)).Time;
    EXPECT_EQ(run.TextOf(run.Find("EndingCanvas/TotalTime")), LevelFinish::FormatTime(total));
    EXPECT_EQ(LevelFinish::FormatTime(total), LevelFinish::FormatTime(20.125f + 31.5f + 44.75f + 12.5f + time));

    auto* board = run.Find("EndingCanvas/Medals")->Get<game::EndingScreen>();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->slots.size(), 50u);
    const std::pair<int, engine::Color> slots[] = {{1, board->gold},  {2, board->silver}, {7, board->bronze},
                                                    {50, board->gold}, {3, board->empty},  {49, board->empty},
                                                    {9, board->empty}};
    for (const auto& [n, color] : slots) {
        SCOPED_TRACE(n);
        engine::Image* slot = board->slots[static_cast<size_t>(n - 1)].Get();
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->color, color);
        EXPECT_EQ(run.TextOf(slot->object().FindChild("Nr")), std::to_string(n));
    }
    // Ten to a row, rows below each other, all fifty apart.
    auto at = [&](int n) { return board->slots[static_cast<size_t>(n - 1)]->object().Get<engine::RectTransform>()->anchoredPosition; };
    EXPECT_FLOAT_EQ(at(1).y, at(10).y);
    EXPECT_LT(at(1).x, at(10).x);
    EXPECT_GT(at(1).y, at(11).y);
    EXPECT_FLOAT_EQ(at(1).x, at(41).x);
    EXPECT_FLOAT_EQ(at(1).x, -at(10).x) << "centred";

    // The rider rides off to the right under the words, alive, and comes round again from the left
    // once off screen, for as long as the ending is shown.
    const float startX = Rider().transform().position().x;
    run.Run(6);
    EXPECT_GT(Rider().transform().position().x, startX + 8);
    float furthest = -1e9f;
    int laps = 0;
    run.onFrame = [&] {
        const float x = Rider().transform().position().x;
        if (x < furthest - 20) ++laps;
        furthest = x;
    };
    run.Run(40);
    run.onFrame = nullptr;
    EXPECT_GE(laps, 2);
    EXPECT_GT(Rider().transform().position().y, -1.0f) << "still on the ground";
    EXPECT_FALSE(game::PogoSpawner::Instance->SelectedPogoController->isDead);

    ASSERT_NE(ui.focused(), nullptr);
    EXPECT_EQ(&ui.focused()->object(), run.Find("EndingCanvas/MenuButton")) << "keys and gamepads start on MENU";
    run.Tap("EndingCanvas/MenuButton");
    EXPECT_EQ(run.scene(), "MainMenu");
    EXPECT_EQ(run.timeScale(), 1.0f);
    EXPECT_EQ(run.Problems(), std::vector<std::string>{});
}

TEST_F(EndingTest, NextAfterTheLastLevelOpensTheEndingAndSaysWhy) {
    run.world.Load("Level50");
    run.Run(0.2f);
    engine::Object* ui = run.world.engine().FindWithTag("UiActions");
    ASSERT_NE(ui, nullptr);
    run.world.engine().time.timeScale = 0;  // a screen may have frozen the game
    ui->Get<game::UiActions>()->LoadNextLevel();
    run.world.Frames(1);
    EXPECT_EQ(run.scene(), "Ending");
    EXPECT_EQ(run.timeScale(), 1.0f);
    EXPECT_TRUE(run.world.Logged("the ending instead of \"Level51\""));
}

}  // namespace
