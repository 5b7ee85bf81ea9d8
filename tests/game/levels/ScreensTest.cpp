// The in-level screens: pause and tutorial states with the time scale, leaving the level, the finish
// screen's buttons, the tutorial timer and the intro controller.

#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "game/core/GameDataTarvo.h"
#include "game/levels/IntroController.h"
#include "game/levels/TutorialAfterSeconds.h"
#include "tests/game/levels/LevelWorld.h"

namespace leveltest {
namespace {

using State = game::UiActions::UiState;

// Within a chapter the next scene is simply the following number, so 41 gives Level42. A multiple
// of ten ends its chapter and leads to the intro of chapter n / 10 + 1: for 20 that is 20 / 10 + 1
// = 3. Level 50 is the exception, a multiple of ten with no sixth chapter behind it, and yields
// Level51, which LoadNextLevel then has to handle.
TEST(NextSceneName, MovesOnByLevelOrToTheNextChaptersIntro) {
    const std::pair<int, const char*> cases[] = {{1, "Level2"},          {9, "Level10"},         {10, "Chapter2Intro"},
                                                 {20, "Chapter3Intro"},  {30, "Chapter4Intro"},  {40, "Chapter5Intro"},
                                                 {41, "Level42"},        {49, "Level50"},        {50, "Level51"}};
    for (auto [n, scene] : cases) EXPECT_EQ(game::UiActions::NextSceneName(n), scene) << n;
}

class ScreensTest : public LevelWorld {
protected:
    // The one frame lets the scene's components start before a test touches them. A test that has
    // to set a field before that frame calls Fresh and Load itself. SetUp may also run again in
    // the middle of a test, because Fresh drops the old world first.
    void SetUp() override {
        LevelWorld::SetUp();
        Load("Level3");
        Frames(1);
    }
    // Reads the menu's own active flag, whatever its parents' state is.
    bool Shown(const char* menu) { return Find("Menus")->FindChild(menu)->activeSelf(); }
};

// In each row exactly one of the three menus is up, and time runs only in Play. The rows with both
// Pause and TutorialOn show that the tutorial remembers where it came from: closing it returns to
// Paused with time still frozen, not to Play.
TEST_F(ScreensTest, PauseAndTutorialFollowTheStateTable) {
    enum Op { Pause, Unpause, TutorialOn, TutorialOff };
    struct Case {
        std::vector<Op> ops;
        State state;
        float timeScale;
        bool game, pause, tutorial;
    };
    const Case cases[] = {
        {{Pause}, State::Paused, 0, false, true, false},
        {{Pause, Unpause}, State::Play, 1, true, false, false},
        {{TutorialOn}, State::Tutorial, 0, false, false, true},
        {{TutorialOn, TutorialOff}, State::Play, 1, true, false, false},
        {{Pause, TutorialOn}, State::Tutorial, 0, false, false, true},
        {{Pause, TutorialOn, TutorialOff}, State::Paused, 0, false, true, false},
        {{Pause, TutorialOn, TutorialOff, Unpause}, State::Play, 1, true, false, false},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << row++);
        game::UiActions& ui = Ui();
        for (Op op : c.ops) {
            switch (op) {
                case Pause: ui.Pause(); break;
                case Unpause: ui.Unpause(); break;
                case TutorialOn: ui.TutorialOn(); break;
                case TutorialOff: ui.TutorialOff(); break;
            }
        }
        EXPECT_EQ(ui.currentUiState, c.state);
        EXPECT_EQ(TimeScale(), c.timeScale);
        EXPECT_EQ(Shown("GameMenu"), c.game);
        EXPECT_EQ(Shown("PauseMenu"), c.pause);
        EXPECT_EQ(Shown("Tutorial"), c.tutorial);
        // Back to play for the next row.
        if (ui.currentUiState == State::Tutorial) ui.TutorialOff();
        // All rows share one world, so each must end in Play. The tutorial has to close first,
        // since a row such as Pause, TutorialOn then falls back to Paused, and this call ends that
        // pause. In rows already back in Play it must change nothing.
        ui.Unpause();
    }
}

TEST_F(ScreensTest, RestartReloadsTheSameSceneFreshAndUnfreezes) {
    Frames(50);
    MovePogo({5, 1, 0});  // takes a coin
    Frames(2);
    ASSERT_EQ(Level().CoinsCollected, 1);
    // Kept only to compare addresses; the old manager must not be used once the scene has
    // reloaded.
    game::LevelManager* old = &Level();
    Ui().Pause();
    Ui().RestartLevel();
    // Read before another frame runs, so it is the restart call that has to lift the pause, not
    // the first frame of the new scene.
    EXPECT_EQ(TimeScale(), 1.0f);
    Frames(1);
    EXPECT_EQ(E().activeSceneName(), "Level3");
    ASSERT_TRUE(game::LevelManager::Instance);
    EXPECT_NE(&Level(), old);
    EXPECT_EQ(Level().CoinsCollected, 0);
    // Leaves room for two steps of 0.02 s but not for three, so the second played before the
    // restart cannot have been carried over.
    EXPECT_LT(Level().CurrentTime, 0.05f);
    EXPECT_NE(Find("Coin1"), nullptr) << "coins are back";
    EXPECT_EQ(Ui().currentUiState, State::Play);
}

TEST_F(ScreensTest, ExitLeavesForTheMainMenuAndUnfreezes) {
    Ui().Pause();
    Ui().ExitLevel();
    EXPECT_EQ(TimeScale(), 1.0f);
    Frames(1);
    EXPECT_EQ(E().activeSceneName(), "MainMenu");
}

TEST_F(ScreensTest, NextLevelLoadsTheFollowingSceneAndLeavesTheTimeScale) {
    struct Case {
        int level;
        const char* scene;
        float timeScale;
        const char* logged;  // a warning naming this, or nullptr for none
    };
    // This build has no Level13 and no ending: NEXT there goes back to the menu (unfrozen, as leaving
    // for the menu always is) instead of asking for a scene that is not there, and says why. After the
    // last level the rule would ask for Level51.
    const Case cases[] = {{9, "Level10", 0.5f, nullptr},      {10, "Chapter2Intro", 0.5f, nullptr},
                          {40, "Chapter5Intro", 0.5f, nullptr}, {49, "Level50", 0.5f, nullptr},
                          {12, "MainMenu", 1.0f, "\"Level13\" is not in this build"},
                          {50, "MainMenu", 1.0f, "\"Level51\""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The previous row has left Level3 for another scene, so each row needs a world of its
        // own.
        SetUp();  // a new world on Level3
        BecomeLevel(c.level);
        // A value that is neither the frozen 0 nor the normal 1 tells the two outcomes apart: 0.5
        // afterwards means the scale was left alone, 1 means it was reset on the way to the menu.
        E().time.timeScale = 0.5f;
        Ui().LoadNextLevel();
        EXPECT_EQ(TimeScale(), c.timeScale);
        Frames(1);
        EXPECT_EQ(E().activeSceneName(), c.scene);
        std::string warnings;
        // Collects the lines that begin with either prefix; rfind with position 0 matches only at
        // the start of a line. Rows without an expected message must log no warning or error at
        // all.
        for (const std::string& line : world->log())
            if (line.rfind("warning:", 0) == 0 || line.rfind("error:", 0) == 0) warnings += line + "\n";
        if (c.logged) {
            EXPECT_NE(warnings.find(c.logged), std::string::npos) << warnings;
        } else {
            EXPECT_EQ(warnings, "");
        }
        if (c.level == 50) {
            EXPECT_TRUE(world->Logged("no \"Ending\" scene")) << "the missing ending is named too";
        }
    }
}

// Only the manager is told that this is level 9, while the loaded scene is still Level3. Arriving
// in Level10 rather than Level4 therefore shows that the button follows the manager's number.
TEST_F(ScreensTest, TheFinishScreensButtonsGoThroughTheScenesUiActions) {
    BecomeLevel(9);
    FinishAt(12);
    game::FinishCanvas& screen = *Screen();
    // The screen appeared during the finishing step; it gets a frame of its own before its link to
    // the scene's UiActions is read.
    Frames(1);
    EXPECT_EQ(screen.uiActions.Get(), &Ui());
    screen.object().FindChild("Next")->Get<engine::Button>()->Press();
    Frames(1);
    EXPECT_EQ(E().activeSceneName(), "Level10");
}

TEST_F(ScreensTest, TheTutorialTimerCountsOnlyScaledTime) {
    // The world from SetUp has already run its first frame, too late to change the delay, so the
    // scene is loaded again.
    Fresh();
    Load("Level3");
    Find("Ui")->Get<game::TutorialAfterSeconds>()->seconds = 2;  // before its first frame
    Ui().Pause();
    // Five frozen seconds are well over the delay of 2 s. If they counted, the tutorial would be
    // up already; instead the count reaches only 1.9 s after the pause and passes 2 s in the
    // following 0.2 s.
    Seconds(5);
    EXPECT_EQ(Ui().currentUiState, State::Paused) << "no tutorial while frozen";
    Ui().Unpause();
    Seconds(1.9f);
    EXPECT_EQ(Ui().currentUiState, State::Play);
    Seconds(0.2f);
    EXPECT_EQ(Ui().currentUiState, State::Tutorial);
    EXPECT_EQ(Ui().stateBeforeTutorial, State::Play);
    EXPECT_EQ(TimeScale(), 0.0f);
    Ui().TutorialOff();
    EXPECT_EQ(TimeScale(), 1.0f);
}

TEST_F(ScreensTest, TheTutorialInterruptsOnlyAFirstTimePlayerAndStaysInThePauseMenu) {
    for (int finished : {0, 1, 7}) {
        SCOPED_TRACE(testing::Message() << finished << " levels finished");
        Fresh();
        // Written after Fresh, which replaces the store, and before the scene loads and its timer
        // starts.
        game::GameDataTarvo::SetLevelsFinished(finished);
        Load("Level3");
        Find("Ui")->Get<game::TutorialAfterSeconds>()->seconds = 2;  // before its first frame
        Seconds(2.5f);
        EXPECT_EQ(Ui().currentUiState, finished == 0 ? State::Tutorial : State::Play);
        // Only a new player has the tutorial open here. It is closed before the pause so that
        // Paused, not Tutorial, is the state the help button interrupts.
        if (finished == 0) Ui().TutorialOff();
        Ui().Pause();
        Ui().TutorialOn();  // the pause menu's help button
        EXPECT_EQ(Ui().currentUiState, State::Tutorial);
        Ui().TutorialOff();
        EXPECT_EQ(Ui().currentUiState, State::Paused);
    }
}

class IntroTest : public LevelWorld {};

TEST_F(IntroTest, BoostsEachFixedStepUntilFinishedThenRemovesItselfAndTheAnimator) {
    Load("Intro");
    engine::Object& director = *Find("Director");
    game::IntroController& intro = *director.Get<game::IntroController>();
    Frames(1);
    ASSERT_TRUE(intro.initialized);
    EXPECT_EQ(Pogo().boostCurrentFuel, 100.0f);
    const float y0 = PogoObject().transform().position().y;

    intro.manualBoost = true;
    Frames(10);
    // The burn is 150 x 0.02 = 3 units a step, so ten steps leave about 70. The bound is 100 - 27
    // = 73, which nine steps would only just reach and not pass.
    EXPECT_LT(Pogo().boostCurrentFuel, 100.0f - 150.0f * 0.02f * 9);
    EXPECT_GT(PogoObject().transform().position().y, y0) << "boosted along the stick";
    // Sixty more steps would burn 180 units, far more than is left, so this checks that the fuel
    // stops at exactly 0 and does not go negative.
    Frames(60);
    EXPECT_EQ(Pogo().boostCurrentFuel, 0.0f);

    // The director object stays and is asked for its components again; the intro reference must
    // not be used after the next frame, which removes its component.
    intro.finished = true;
    Frames(1);
    EXPECT_EQ(director.Get<game::IntroController>(), nullptr);
    EXPECT_EQ(director.Get<engine::Animator>(), nullptr);
}

}  // namespace
}  // namespace leveltest
