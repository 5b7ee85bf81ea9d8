// Scoring, coins, the high-score notice, the top three, medals, the run end and the displays.

#include "game/core/CurrentRun.h"
#include "tests/game/endless/EndlessWorld.h"

namespace endlesstest {
namespace {

using game::Medal;

// Exercises the endless run's bookkeeping, from distance to score, coins, records, medal and
// finish screen. Tests load the small test scene with chosen stored records, then either move the
// rider or write the manager's fields directly, and read back labels, finish screen and store. A
// frame has to run between changing a field and checking what is derived from it, since the
// manager refreshes coins and labels as frames pass. The run ends through the manager's Death or
// through the rider's own.
class ScoringTest : public EndlessWorld {};

TEST_F(ScoringTest, ScoreIsTheFurthestWholeDistancePastTheNineUnitGate) {
    Load();
    Frames(1);
    const engine::Vec3 start = M().startPoint;
    struct Step {
        float dx, dy;
        int score;
    };
    // The steps run in order on one running maximum. (9, 12) gives the square root of 81 + 144,
    // which is 15; (12, 5) gives 13 and leaves the 20 standing; (30, 40) gives 50.
    const Step steps[] = {
        {8.9f, 50, 0},   // height alone does not count before the gate
        {9, 12, 15},     // straight-line distance, height included
        {0, 0, 15},      // back at the start: never decreases
        {20.5f, 0, 20},  // truncated
        {12, 5, 20},     // a shorter distance further on does not lower it
        {30, 40, 50},
    };
    for (const Step& s : steps) {
        MoveTo(start + engine::Vec3(s.dx, s.dy, 0));
        EXPECT_EQ(M().CurrentScore, s.score) << s.dx << ", " << s.dy;
    }
}

TEST_F(ScoringTest, CoinsAreThePickedUpOnesPlusOnePerThreeHundredPoints) {
    Load();
    Frames(1);
    ASSERT_EQ(game::CurrentRun::Instance.Get(), &M()) << "the endless manager is the scene's run";
    EXPECT_EQ(M().Rider(), &Pogo().object());
    MoveTo({0, 4, 0});  // the coin in the scene
    Frames(2);
    EXPECT_EQ(M().CoinsCollected, 1);
    EXPECT_EQ(Label("Coins"), "1");
    // With one coin picked up, 299 points add 0, 300 add 1 and 899 add 2, because the division
    // drops the remainder.
    for (auto [score, coins] : {std::pair{299, 1}, {300, 2}, {899, 3}}) {
        M().CurrentScore = score;
        Frames(1);
        EXPECT_EQ(M().CurrentCoinsGained, coins) << score;
        EXPECT_EQ(Label("Coins"), std::to_string(coins));
    }
}

TEST_F(ScoringTest, HighscoreShowsOnceAndOnlyWhenStrictlyAbove) {
    Load({20, 10, 5});
    Frames(1);
    auto& bubble = *E().Find("Bubble")->Get<engine::Text>();
    MoveTo(M().startPoint + engine::Vec3(20, 0, 0));  // equal to the best
    EXPECT_EQ(M().CurrentScore, 20);
    EXPECT_FALSE(M().highScoreSetThisRound);
    EXPECT_NE(bubble.text, "Highscore!");
    MoveTo(M().startPoint + engine::Vec3(21, 0, 0));
    EXPECT_TRUE(M().highScoreSetThisRound);
    EXPECT_EQ(bubble.text, "Highscore!");
    // Emptied by hand, so a second notice would show up as new text.
    bubble.text = "";
    MoveTo(M().startPoint + engine::Vec3(40, 0, 0));
    EXPECT_EQ(bubble.text, "") << "shown once per run";
}

TEST_F(ScoringTest, TopThreeInsertion) {
    struct Case {
        int score;
        Records after;
    };
    // 400 pushes 300 down to bronze and 100 out; 600 shifts the whole row; a tie with gold is kept
    // as a second entry; 50 changes nothing.
    const Case cases[] = {{400, {500, 400, 300}}, {600, {600, 500, 300}}, {500, {500, 500, 300}}, {50, {500, 300, 100}}};
    for (const Case& c : cases) {
        // Reloaded per case, because SaveScore changes the stored records.
        Load({500, 300, 100});
        game::EndlessModeManager::SaveScore(c.score);
        const Records r = Stored();
        EXPECT_EQ(r.gold, c.after.gold) << c.score;
        EXPECT_EQ(r.silver, c.after.silver) << c.score;
        EXPECT_EQ(r.bronze, c.after.bronze) << c.score;
    }
}

TEST_F(ScoringTest, MedalByPlaceAmongTheStoredRecords) {
    // Reaching a record is enough for its medal: 500 equals gold and 300 equals silver, while 400
    // falls short of gold and 50 misses bronze.
    const std::pair<int, Medal> cases[] = {{600, Medal::Gold},   {500, Medal::Gold},   {400, Medal::Silver}, {300, Medal::Silver},
                                           {200, Medal::Bronze}, {100, Medal::Bronze}, {50, Medal::None},    {0, Medal::None}};
    for (auto [score, medal] : cases) {
        // Resetting first destroys the old world before the new one is built; a plain assignment
        // would have both alive at once.
        world.reset();  // a fresh run and store per case
        world = std::make_unique<test::GameWorld>(DataDir());
        Load({500, 300, 100});
        Frames(1);
        M().CurrentScore = score;
        M().Death();
        EXPECT_EQ(M().medalAchieved, medal) << score;
        game::FinishCanvas* screen = Screen();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->goldMedal->activeSelf(), medal == Medal::Gold) << score;
        EXPECT_EQ(screen->silverMedal->activeSelf(), medal == Medal::Silver) << score;
        EXPECT_EQ(screen->bronzeMedal->activeSelf(), medal == Medal::Bronze) << score;
        EXPECT_EQ(screen->complimentTxt->text == "Ouch!", medal == Medal::None) << score;
        EXPECT_FALSE(screen->complimentTxt->text.empty());
    }
}

TEST_F(ScoringTest, RunEndAtScoreZeroWithNoRecords) {
    Load();
    game::GameDataTarvo::AddPlayerCoins(7);
    Frames(1);
    M().CoinsCollected = 2;
    // This frame carries the picked-up coins into the gained total before Death banks it: 7 owned
    // + 2 gained = 9.
    Frames(1);
    M().Death();
    game::FinishCanvas& s = *Screen();
    EXPECT_EQ(s.levelTxt->text, "ENDLESS");
    EXPECT_EQ(s.bestTimeTxt->text, "Best: ---");
    EXPECT_EQ(s.currentTimeTxt->text, "...");
    EXPECT_EQ(s.complimentTxt->text, "Ouch!");
    EXPECT_EQ(s.coinsGainedTxt->text, "Coins gained: +2");
    EXPECT_EQ(s.coinsTotalTxt->text, "Coins total: 9");
    EXPECT_EQ(s.flipsDoneTxt->text, "as drawn");
    EXPECT_FALSE(s.goldMedal->activeSelf() || s.silverMedal->activeSelf() || s.bronzeMedal->activeSelf());
    ASSERT_TRUE(M().gameCanvas);
    EXPECT_FALSE(M().gameCanvas->activeSelf());
    EXPECT_EQ(Stored().gold, 0);
}

TEST_F(ScoringTest, FirstRunDiesOnceBanksOnceAndStoresGold) {
    Load();
    Frames(1);
    MoveTo(M().startPoint + engine::Vec3(150, 0, 0));
    EXPECT_EQ(E().Find("Bubble")->Get<engine::Text>()->text, "Highscore!");
    M().CoinsCollected = 4;
    // 150 points are below the first 300, so the gained total is just the 4 picked up.
    Frames(1);
    ASSERT_EQ(M().CurrentCoinsGained, 4);
    Pogo().Die();  // the rider's death ends the run
    Frames(1);
    game::FinishCanvas* s = Screen();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(M().medalAchieved, Medal::Gold);
    EXPECT_TRUE(s->goldMedal->activeSelf());
    EXPECT_EQ(s->bestTimeTxt->text, "Best: 150");
    EXPECT_EQ(s->currentTimeTxt->text, "150");
    EXPECT_EQ(s->coinsTotalTxt->text, "Coins total: 4");
    EXPECT_EQ(Stored().gold, 150);
    EXPECT_EQ(Stored().silver, 0);
    EXPECT_EQ(Stored().bronze, 0);
    // The frame goes on after the death, but nothing more reaches the store.
    MoveTo(M().startPoint + engine::Vec3(400, 0, 0));
    // Six more seconds with the rider moved to 400 units: a second banking would make the coins 8,
    // and a second save would raise gold above 150.
    world->Seconds(6, kStep);
    EXPECT_EQ(game::GameDataTarvo::PlayerCoins(), 4);
    EXPECT_EQ(Stored().gold, 150);
    EXPECT_EQ(E().FindAllWithTag("FinishScreen").size(), 1u);
}

TEST_F(ScoringTest, DisplaysShowScoreCoinsAndTheRecordsReadAtCreation) {
    // A stored 0 means no record yet, so the bronze row shows dashes.
    Load({500, 300, 0});
    Frames(1);
    EXPECT_EQ(Label("Score"), "");
    EXPECT_EQ(Label("Coins"), "0");
    EXPECT_EQ(Label("Gold"), "1. 500");
    EXPECT_EQ(Label("Silver"), "2. 300");
    EXPECT_EQ(Label("Bronze"), "3. ---");
    EXPECT_EQ(Label("NoRow"), "---");
    MoveTo(M().startPoint + engine::Vec3(42, 0, 0));
    EXPECT_EQ(Label("Score"), "42");
    game::GameDataTarvo::SetEndlessModeGold(900);
    Frames(1);
    EXPECT_EQ(Label("Gold"), "1. 500") << "set once, before the first frame";
}

TEST_F(ScoringTest, TooFewFinishedLevelsSendToTheMenu) {
    // One level short of the 25 with which the shipped scene is loaded in other tests.
    Load({}, 24);
    Frames(1);
    EXPECT_EQ(E().activeSceneName(), "MainMenu");
}

}  // namespace
}  // namespace endlesstest
