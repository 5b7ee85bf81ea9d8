/*
 * Loads the menu headless and checks how a save turns into what the player sees and may press:
 * level locks, best times, the page in view, the overlay panels, the gamble and the sound switch.
 * The save accessors are static and work on the store of the living world, so a test first has a
 * world, then writes progress or coins, and only then opens the scene. Input comes as taps at
 * screen positions, as button presses or as direct handler calls, and scene changes are read after
 * a further frame. Most tests use the shipped menu; the loading tests use a small scene of their
 * own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/data/DataLoader.h"
#include "engine/input/InputModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Switch.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "game/core/GameDataTarvo.h"
#include "game/levels/LevelFinish.h"
#include "game/menus/GambleNotification.h"
#include "game/menus/LevelButton.h"
#include "game/menus/LevelsInitialValue.h"
#include "game/menus/MenuActions.h"
#include "game/menus/MenuPogoCycler.h"
#include "game/menus/PageIndicator.h"
#include "game/player/Pogo.h"
#include "game/player/PogoSpawner.h"
#include "tests/support/GameWorld.h"

using game::GameDataTarvo;
using game::LevelButton;
using game::MenuActions;
using game::Medal;

namespace {

// Compares the sum of all four channel differences, alpha included, with the tolerance, so small
// errors add up instead of being judged channel by channel.
bool SameColor(const engine::Color& a, const engine::Color& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a) < 1e-5f;
}

// The shipped main menu, loaded headless with a prepared save.
class MainMenu : public ::testing::Test {
protected:
    // The world exists before the test body starts, so a test can write its save straight away and
    // call Open afterwards.
    MainMenu() : w(std::make_unique<test::GameWorld>()) {}
    /// A new launch on a new save (the old world goes first: it owns the store the accessors use).
    void Fresh() {
        w.reset();
        w = std::make_unique<test::GameWorld>();
    }
    // The frame after loading lets the components read the save and set themselves up. Changes to
    // the save or the build list belong before this call.
    void Open() {
        w->Load("MainMenu");
        w->Frames(1);
    }
    // Splits the path at its first slash: "MenuCanvas/Pages/Next" looks for the root "MenuCanvas"
    // and then for its child "Pages/Next". Without a slash the whole path is the root's name and
    // the root itself is returned. If several roots share the name, the last one is taken.
    engine::Object& At(const std::string& path) {
        const size_t slash = path.find('/');
        engine::Object* root = nullptr;
        for (engine::Object* r : w->engine().roots())
            if (r->name() == path.substr(0, slash)) root = r;
        EXPECT_NE(root, nullptr) << path;
        engine::Object* o = slash == std::string::npos ? root : root->FindChild(path.substr(slash + 1));
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    LevelButton& Level(int n) {
        // Ten levels to a page, counted from 1: level 10 gives 9 / 10 + 1 = 1 and level 11 gives
        // 10 / 10 + 1 = 2. Page0 is the endless page and holds no numbered level.
        const int chapter = (n - 1) / 10 + 1;
        return *At("MenuCanvas/LevelSelect/Content/Page" + std::to_string(chapter) + "/Level" + std::to_string(n))
                    .Get<LevelButton>();
    }
    MenuActions& Actions() { return *At("MenuActions").Get<MenuActions>(); }
    /// Lists all fifty levels in the build (their scenes need not exist until one is loaded), so the
    /// lock rule shows whatever number of levels this build ships.
    void FullBuild() {
        // Names already listed keep their place and only the missing ones are appended. The list
        // belongs to the current world's loader, so a call to Fresh discards it and this has to be
        // called again before Open.
        std::vector<std::string> list = w->runtime().loader().BuildList();
        for (int n = 1; n <= 50; ++n)
            if (std::find(list.begin(), list.end(), "Level" + std::to_string(n)) == list.end()) list.push_back("Level" + std::to_string(n));
        w->runtime().loader().SetBuildList(std::move(list));
    }
    // True only if the object and all its parents are active, so a panel inside a closed overlay
    // counts as hidden even if its own flag is set.
    bool Shown(const std::string& path) { return At(path).activeInHierarchy(); }
    const std::string& Label(const std::string& path) { return At(path).Get<engine::Text>()->text; }

    /// A tap (down one frame, up the next) at the centre of a UI element.
    void Tap(const std::string& path) {
        engine::Vec2 lo, hi;
        At(path).Get<engine::RectTransform>()->ScreenRect(lo, hi);
        // The midpoint of the element's two screen corners. The rectangle is read at the moment of
        // the tap, so a page that is still scrolling should settle first.
        const engine::Contact c{1, (lo + hi) * 0.5f};
        w->runtime().input().SetContacts(std::span(&c, 1));
        w->Frames(1);
        // Lifting the contact completes the tap. Tests read the outcome right after this method,
        // so a second frame follows for whatever the release set off, such as a scene change.
        w->runtime().input().SetContacts({});
        w->Frames(2);
    }

    std::unique_ptr<test::GameWorld> w;
};

// --- Level select ----------------------------------------------------------------------------------------

TEST_F(MainMenu, LocksFollowTheFinishedLevelsAndEndlessOpensAt25) {
    struct Case {
        int finished;
        int lastOpen;
        bool endless;
    };
    // The last open level is the one after the last finished, held at 50: 3 finished opens 4, and
    // 50 finished stays at 50. The endless mode flips between 24 and 25.
    for (const Case c : {Case{0, 1, false}, Case{3, 4, false}, Case{24, 25, false}, Case{25, 26, true}, Case{50, 50, true}}) {
        SCOPED_TRACE("finished " + std::to_string(c.finished));
        // The order matters: Fresh replaces both the store and the build list, so the progress and
        // the full list are set after it, and Open comes last because the buttons take their state
        // from both.
        Fresh();
        GameDataTarvo::SetLevelsFinished(c.finished);
        FullBuild();
        Open();
        for (int n = 1; n <= 50; ++n) {
            LevelButton& b = Level(n);
            const bool open = n <= c.lastOpen;
            // Stops the test if the path led to another level's button, since the lock checks
            // below would then be about the wrong level.
            ASSERT_EQ(b.levelNr, n);
            EXPECT_EQ(b.button->interactable, open) << "level " << n;
            EXPECT_EQ(b.timeText->enabled(), open) << "level " << n;
            EXPECT_EQ(b.medal->enabled(), open) << "level " << n;
        }
        EXPECT_EQ(Actions().endlessUnlocked, c.endless);
        EXPECT_EQ(Shown("MenuCanvas/LevelSelect/Content/Page0/Endless/Lock"), !c.endless);
    }
}

TEST_F(MainMenu, ALevelTheBuildDoesNotHaveStaysShutAndSaysSoon) {
    // With every level finished the save gives no reason for a lock, so a shut button can only
    // come from the build list.
    GameDataTarvo::SetLevelsFinished(50);
    std::vector<std::string> list = w->runtime().loader().BuildList();
    list.erase(std::remove(list.begin(), list.end(), "Level3"), list.end());
    w->runtime().loader().SetBuildList(std::move(list));
    Open();
    LevelButton& missing = Level(3);
    EXPECT_FALSE(missing.button->interactable) << "whatever the save says";
    EXPECT_FALSE(missing.medal->enabled());
    // A locked level hides its time label, but a missing one keeps it on, because the label is
    // what carries "soon".
    EXPECT_TRUE(missing.timeText->enabled());
    EXPECT_EQ(missing.timeText->text, "soon");
    EXPECT_TRUE(Level(4).button->interactable) << "the levels around it are open";
    EXPECT_NE(Level(4).timeText->text, "soon");
}

TEST_F(MainMenu, ArrowsAndDotsShowThePagesAndTurnThem) {
    Open();
    auto& pages = *At("MenuCanvas/Pages").Get<game::PageIndicator>();
    // Gives the index of the dot in the lit colour, or -1 if none has it. Index 0 is the endless
    // page and 1 to 5 are the chapters.
    auto lit = [&] {
        int n = -1;
        for (size_t i = 0; i < pages.dots.size(); ++i)
            if (pages.dots[i]->color == pages.lit) n = static_cast<int>(i);
        return n;
    };
    ASSERT_EQ(pages.dots.size(), 6u) << "the endless page and five chapters";
    EXPECT_EQ(lit(), 1) << "a new player starts on chapter 1";
    Tap("MenuCanvas/Pages/Next");
    // Gives the page turn time to finish before the dots are read or the next tap comes.
    w->Seconds(1);
    EXPECT_EQ(lit(), 2);
    EXPECT_TRUE(pages.previous->interactable);
    // From page 2 three taps reach page 5; the last two land on the shut arrow and must not move
    // past the end.
    for (int i = 0; i < 5; ++i) {
        Tap("MenuCanvas/Pages/Next");
        w->Seconds(1);
    }
    EXPECT_EQ(lit(), 5) << "the last page";
    EXPECT_FALSE(pages.next->interactable) << "the arrow at the end is shut";
    // Five taps lead from page 5 to page 0, and the sixth checks that the shut arrow at this end
    // does nothing either.
    for (int i = 0; i < 6; ++i) {
        Tap("MenuCanvas/Pages/Previous");
        w->Seconds(1);
    }
    EXPECT_EQ(lit(), 0) << "the endless page";
    EXPECT_FALSE(pages.previous->interactable);
}

TEST_F(MainMenu, OpenLevelsShowTheBestTimeTintedByTheMedal) {
    // Level 4 is finished but has no stored result, so it covers an open level without a medal.
    GameDataTarvo::SetLevelsFinished(4);
    GameDataTarvo::SetLevelBestResult("Level1", {83.456f, Medal::Gold});
    GameDataTarvo::SetLevelBestResult("Level2", {5.25f, Medal::Silver});
    GameDataTarvo::SetLevelBestResult("Level3", {600.5f, Medal::Bronze});
    Open();
    struct Case {
        int level;
        const char* time;
        // A pointer to member, so that each row names a tint and its value is read from the very
        // button being checked.
        engine::Color LevelButton::*tint;  // nullptr: transparent
    };
    // The format is minutes, seconds and milliseconds: 83.456 s is one minute, 23 seconds and 456
    // ms. Without a result the label still holds zeros and stays enabled, and only its fully
    // transparent colour keeps it from being seen.
    for (const Case c : {Case{1, "01:23:456", &LevelButton::gold}, Case{2, "00:05:250", &LevelButton::silver},
                         Case{3, "10:00:500", &LevelButton::bronze}, Case{4, "00:00:000", nullptr}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        LevelButton& b = Level(c.level);
        const engine::Color want = c.tint ? b.*c.tint : engine::Color{0, 0, 0, 0};
        EXPECT_EQ(b.timeText->text, c.time);
        EXPECT_TRUE(SameColor(b.timeText->color, want));
        EXPECT_TRUE(SameColor(b.medal->color, want));
    }
    // The three medal tints differ from each other and are visible.
    LevelButton& b = Level(1);
    EXPECT_FALSE(SameColor(b.gold, b.silver));
    EXPECT_FALSE(SameColor(b.silver, b.bronze));
    // The smallest of the three alphas must pass 0.5, otherwise a medal could look like the
    // transparent one of a level without a result.
    EXPECT_GT(std::min({b.gold.a, b.silver.a, b.bronze.a}), 0.5f);
}

TEST_F(MainMenu, TheLevelSelectOpensOnTheChapterPageOfTheProgress) {
    // Six pages leave five steps of 0.2 between them, so chapter p sits at p / 5. Finishing the
    // tenth level does not turn the page: 10 stays at 0.2 and 11 moves on to 0.4.
    for (const auto& [finished, position] : {std::pair{0, 0.2f}, {10, 0.2f}, {11, 0.4f}, {20, 0.4f}, {21, 0.6f}, {41, 1.0f}, {50, 1.0f}}) {
        SCOPED_TRACE("finished " + std::to_string(finished));
        Fresh();
        GameDataTarvo::SetLevelsFinished(finished);
        Open();
        EXPECT_NEAR(At("MenuCanvas/LevelSelect").Get<engine::ScrollView>()->horizontalNormalizedPosition(), position, 1e-4f);
    }
}

// With 33 finished the chapter is (33 - 1) / 10 + 1 = 4, at position 0.8. Comparing both edges
// checks that the page is as wide as the view as well as in the right place.
TEST_F(MainMenu, TheShownPageHoldsTheChapterOfTheProgress) {
    // The page count of the level select makes position p / 5 put chapter p in view.
    GameDataTarvo::SetLevelsFinished(33);
    Open();
    w->Frames(1);  // laid out again after the scroll
    engine::Vec2 viewLo, viewHi, lo, hi;
    At("MenuCanvas/LevelSelect").Get<engine::RectTransform>()->ScreenRect(viewLo, viewHi);
    At("MenuCanvas/LevelSelect/Content/Page4").Get<engine::RectTransform>()->ScreenRect(lo, hi);
    EXPECT_NEAR(lo.x, viewLo.x, 1.0f);
    EXPECT_NEAR(hi.x, viewHi.x, 1.0f);
}

// The locked level is tapped first, because the tap on Level1 leaves the menu and its buttons
// behind.
TEST_F(MainMenu, ATapOnAnOpenLevelLoadsItAndALockedOneDoesNothing) {
    GameDataTarvo::SetLevelsFinished(0);
    Open();
    Tap("MenuCanvas/LevelSelect/Content/Page1/Level2");
    EXPECT_EQ(w->engine().activeSceneName(), "MainMenu");
    Tap("MenuCanvas/LevelSelect/Content/Page1/Level1");
    EXPECT_EQ(w->engine().activeSceneName(), "Level1");
}

// --- Badge, overlay, settings ---------------------------------------------------------------------------

TEST_F(MainMenu, TheGambleBadgeShowsFromTheGamblePrice) {
    // The rows sit on both sides of the price of 200. Coins are added to the balance rather than
    // set, so each row starts from a new save; otherwise the 199 of the second row would count
    // towards the third.
    for (const auto& [coins, shown] : {std::pair{0, false}, {199, false}, {200, true}, {5000, true}}) {
        SCOPED_TRACE("coins " + std::to_string(coins));
        Fresh();
        GameDataTarvo::AddPlayerCoins(coins);
        Open();
        auto* badge = At("MenuCanvas/TopBar/Gamble/Badge").Get<game::GambleNotification>();
        EXPECT_EQ(badge->notificationCircle->enabled(), shown);
        EXPECT_EQ(badge->textMesh->text, shown ? "1" : "");
    }
}

TEST_F(MainMenu, OverlayHandlersShowOnePanelOrNone) {
    using Step = void (MenuActions::*)();
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool overlay, addCoins, gamble;
    };
    // The two panels exclude each other: whichever was asked for last is shown, and closing clears
    // both along with the overlay.
    const std::vector<Case> cases = {
        {"nothing", {}, false, false, false},
        {"gamble", {&MenuActions::Gamble}, true, false, true},
        {"add coins", {&MenuActions::AddCoins}, true, true, false},
        {"gamble then add coins", {&MenuActions::Gamble, &MenuActions::AddCoins}, true, true, false},
        {"add coins then gamble", {&MenuActions::AddCoins, &MenuActions::Gamble}, true, false, true},
        {"close", {&MenuActions::Gamble, &MenuActions::CloseBusinessPanel}, false, false, false},
    };
    Open();
    const std::string o = "MenuCanvas/Overlay";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one open menu, so the panel left by the row before is closed first.
        Actions().CloseBusinessPanel();
        for (Step s : c.steps) (Actions().*s)();
        EXPECT_EQ(At(o).activeSelf(), c.overlay);
        // Reads the panel's own flag rather than Shown, which is false for both panels whenever
        // the overlay is closed and would hide a panel that was left switched on.
        EXPECT_EQ(At(o + "/AddCoinsPanel").activeSelf(), c.addCoins);
        EXPECT_EQ(At(o + "/GamblePanel").activeSelf(), c.gamble);
    }
}

// Goes through real screen positions, so it also covers the link from each button to its handler
// and that nothing lying on top takes the tap.
TEST_F(MainMenu, TheTopButtonsOpenTheOverlayAndSettingsByTouch) {
    Open();
    Tap("MenuCanvas/TopBar/Gamble");
    EXPECT_TRUE(Shown("MenuCanvas/Overlay/GamblePanel"));
    Tap("MenuCanvas/Overlay/GamblePanel/Close");
    EXPECT_FALSE(Shown("MenuCanvas/Overlay"));
    Tap("MenuCanvas/TopBar/Settings");
    EXPECT_TRUE(Shown("MenuCanvas/SettingsPanel"));
    Tap("MenuCanvas/SettingsPanel/Back");
    EXPECT_FALSE(Shown("MenuCanvas/SettingsPanel"));
}

TEST_F(MainMenu, TheSoundSwitchIsRememberedAcrossARestart) {
    GameDataTarvo::SetLevelsFinished(1);  // the start scene then opens the menu
    w->Load("Start");
    // The start scene needs a few frames to hand over to the menu. The check that follows stops
    // the test if it has not, as the paths below exist only in the menu.
    w->Frames(3);
    ASSERT_EQ(w->engine().activeSceneName(), "MainMenu");
    Actions().SwitchSettingsPanel();
    w->Frames(1);
    EXPECT_TRUE(At("MenuCanvas/SettingsPanel/SoundSwitch").Get<engine::Switch>()->isOn);
    Tap("MenuCanvas/SettingsPanel/SoundSwitch");
    EXPECT_FALSE(GameDataTarvo::Sfx());

    // The world is kept on purpose: Fresh would bring a new save and with it the default, sound
    // on.
    w->Load("Start");  // a new launch on the same save
    w->Frames(3);
    ASSERT_EQ(w->engine().activeSceneName(), "MainMenu");
    Actions().SwitchSettingsPanel();
    w->Frames(1);
    EXPECT_FALSE(At("MenuCanvas/SettingsPanel/SoundSwitch").Get<engine::Switch>()->isOn);
}

// --- Gamble ---------------------------------------------------------------------------------------------

class Gamble : public MainMenu {
protected:
    // Names in the selector's own order, which the tests compare as a whole list. A new save
    // already owns pogo01.
    std::vector<std::string> Owned() {
        std::vector<std::string> out;
        for (const auto& t : At("PogoSelector").Get<game::MenuPogoCycler>()->ownedPogos) out.push_back(t->name());
        return out;
    }
    // Returns what the spin cost, measured as the drop in the balance: 200 for a win and 0 for a
    // refusal.
    int Spin() {
        const int before = GameDataTarvo::PlayerCoins();
        Actions().GambleForPogo();
        return before - GameDataTarvo::PlayerCoins();
    }
};

TEST_F(Gamble, TwoHundredCoinsBuyAModelNotYetOwnedThatTheSelectorOffers) {
    // Enough for one spin with 50 left over, which the coin label has to show afterwards.
    GameDataTarvo::AddPlayerCoins(250);
    Open();
    ASSERT_EQ(Owned(), std::vector<std::string>{"pogo01"});
    EXPECT_EQ(Spin(), 200);
    const auto* spawner = game::PogoSpawner::Instance.Get();
    // Which model is won is not fixed by the test, so the name is read from the spawner, where the
    // prize becomes the selected model at once.
    const std::string won = spawner->SelectedPogoPrefab->name();
    EXPECT_NE(won, "pogo01");
    EXPECT_TRUE(GameDataTarvo::IsPogoBought(won)) << won;
    EXPECT_EQ(GameDataTarvo::SelectedPogoId(), spawner->SelectedPogoData->PogoId);
    EXPECT_EQ(Owned().size(), 2u);
    EXPECT_NE(std::find(Owned().begin(), Owned().end(), won), Owned().end());
    EXPECT_EQ(Label("MenuCanvas/TopBar/Coins"), "50");
    EXPECT_NE(Label("MenuCanvas/Overlay/GamblePanel/Result").find("YOU WON"), std::string::npos);
    // The selector steps back to the default model and forward to the prize.
    auto& cycler = *At("PogoSelector").Get<game::MenuPogoCycler>();
    EXPECT_TRUE(cycler.buttonLeft->interactable);
    cycler.Previous();
    EXPECT_EQ(spawner->SelectedPogoPrefab->name(), "pogo01");
}

TEST_F(Gamble, IsRefusedBelowThePriceOrWithEveryModelOwned) {
    struct Case {
        const char* name;
        int coins;
        std::vector<std::string> bought;
        const char* message;
    };
    // The first row is one coin short. The second could pay the price four times over, so its
    // refusal can only come from owning all three models, pogo01 being owned without a mark.
    for (const Case& c : {Case{"199 coins", 199, {}, "YOU NEED 200 COINS"},
                          Case{"all owned", 900, {"pogo02", "pogo03"}, "YOU OWN EVERY POGO"}}) {
        SCOPED_TRACE(c.name);
        Fresh();
        GameDataTarvo::AddPlayerCoins(c.coins);
        for (const auto& id : c.bought) GameDataTarvo::MarkPogoBought(id);
        Open();
        // Taken before the spin, so that the list afterwards can be compared with it.
        const auto owned = Owned();
        EXPECT_EQ(Spin(), 0);
        EXPECT_EQ(Owned(), owned);
        EXPECT_EQ(game::PogoSpawner::Instance->SelectedPogoPrefab->name(), "pogo01");
        EXPECT_EQ(Label("MenuCanvas/Overlay/GamblePanel/Result"), c.message);
    }
}

TEST_F(Gamble, EveryModelIsWonOnceThenTheGambleStops) {
    GameDataTarvo::AddPlayerCoins(600);
    Open();
    EXPECT_EQ(Spin(), 200);
    EXPECT_EQ(Spin(), 200);
    // The balance is 600 - 2 x 200 = 200, still enough for a spin, so this refusal comes from
    // having nothing left to win and leaves the coins alone.
    EXPECT_EQ(Spin(), 0);
    EXPECT_EQ(Owned(), (std::vector<std::string>{"pogo01", "pogo02", "pogo03"}));
    EXPECT_EQ(GameDataTarvo::PlayerCoins(), 200);
}

// --- Pure rules -----------------------------------------------------------------------------------------

TEST(LevelsInitialValueRule, ChapterPages) {
    for (const auto& [finished, page] : {std::pair{0, 1}, {1, 1}, {10, 1}, {11, 2}, {20, 2}, {21, 3}, {30, 3}, {31, 4}, {40, 4}, {41, 5}, {50, 5}})
        EXPECT_EQ(game::LevelsInitialValue::ChapterPage(finished), page) << finished;
}

// --- Loads (tests/game/menus/data: buttons for Level1, Level12 and a custom "Bonus" numbered 2) --------------

class MenuLoads : public ::testing::Test {
protected:
    MenuLoads() : w(std::string(SPRINGLINE_SOURCE_DIR) + "/tests/game/menus/data") {}
    // The world already exists as a member, so its store can take the progress here, ahead of the
    // scene that reads it. Rows of a table reload the scene on the same world.
    void Open(int finished) {
        GameDataTarvo::SetLevelsFinished(finished);
        w.Load("MenuButtons");
        w.Frames(1);
    }
    LevelButton& Button(const char* name) { return *w.engine().Find("Canvas")->FindChild(name)->Get<LevelButton>(); }
    test::GameWorld w;
};

TEST_F(MenuLoads, EachButtonLoadsItsScene) {
    struct Case {
        const char* button;
        int finished;
        const char* scene;
    };
    // Each button is tried at the lowest progress that opens it: level 12 needs 11 finished, and
    // the custom one, numbered 2, needs 1. "Bonus" loads the scene of that name, so its number
    // serves the lock and not the scene name.
    for (const Case c : {Case{"One", 0, "Level1"}, Case{"Twelve", 11, "Level12"}, Case{"Bonus", 1, "Bonus"}}) {
        SCOPED_TRACE(c.button);
        Open(c.finished);
        Button(c.button).button->Press();
        w.Frames(1);
        EXPECT_EQ(w.engine().activeSceneName(), c.scene);
    }
}

TEST_F(MenuLoads, TheLabelGivesTheNumberAndACustomButtonKeepsItsLock) {
    Open(0);
    EXPECT_EQ(Button("Twelve").levelNr, 12) << "white space around the number is ignored";
    EXPECT_FALSE(Button("Twelve").button->interactable);
    EXPECT_FALSE(Button("Bonus").button->interactable) << "the custom button is locked by its number, 2";
    // Pressing a button that is not interactable must do nothing, so the menu scene is still
    // active a frame later.
    Button("Bonus").button->Press();
    w.Frames(1);
    EXPECT_EQ(w.engine().activeSceneName(), "MenuButtons");
}

TEST_F(MenuLoads, TheEndlessEntryOpensAt25) {
    for (const auto& [finished, scene] : {std::pair{24, "MenuButtons"}, {25, "EndlessMode"}}) {
        SCOPED_TRACE(finished);
        Open(finished);
        EXPECT_EQ(w.engine().Find("Canvas")->FindChild("Lock")->activeSelf(), finished < 25);
        // Calls the handler directly, without going through a button, so the handler itself has to
        // refuse at 24 finished.
        w.engine().Find("Menu")->Get<MenuActions>()->LoadEndlessModeScene();
        w.Frames(1);
        EXPECT_EQ(w.engine().activeSceneName(), std::string(scene));
    }
}

TEST_F(MainMenu, KeysStartOnTheNextLevelToPlayOnThePageShown) {
    // The focus goes to level finished + 1 as long as that lies on the page shown, otherwise to
    // the last level of that page. With 10 finished the view is still on chapter 1, so level 10 is
    // focused rather than 11; with 11 finished the page has turned and 12 is focused.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 2}, {9, 10}, {10, 10}, {11, 12}, {30, 30}, {49, 50}, {50, 50}};
    for (auto [finished, focused] : cases) {
        Fresh();
        GameDataTarvo::SetLevelsFinished(finished);
        // A level missing from the build is shut and could not stand for the next one to play, so
        // all fifty are listed.
        FullBuild();
        Open();
        w->Frames(1);
        auto* ui = &w->runtime().ui();
        ASSERT_NE(ui->focused(), nullptr) << finished;
        // The focused control and the LevelButton are separate components, so the objects that own
        // them are compared by address.
        EXPECT_EQ(&ui->focused()->object(), &Level(focused).object()) << finished << " finished";
    }
}

}  // namespace
