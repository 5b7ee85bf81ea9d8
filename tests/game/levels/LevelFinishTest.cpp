// The finish line: grading, saving, coins banked, effects, the endless notice, the finish screen and
// the level-achieved event; and the time text, praise and coin tables it owns.

#include <set>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/levels/LastLevelFinishEffects.h"
#include "game/player/CameraController.h"
#include "tests/game/levels/LevelWorld.h"

namespace leveltest {
namespace {

using game::LevelFinish;
using Medal = game::LevelFinish::Medal;
using game::GameDataTarvo;

TEST(FormatTime, ShowsMinutesSecondsAndMillisecondsInSinglePrecision) {
    // Minutes are not carried into hours, so 6000 s reads 100:00:000. Huge and infinite times are
    // held at 2147483520, the largest float below 2^31, which is exactly 35791392 minutes. NaN
    // counts as zero.
    const std::pair<float, const char*> cases[] = {
        {75.25f, "01:15:250"}, {0, "00:00:000"},       {6000, "100:00:000"}, {59.999f, "00:59:999"},
        {3599.5f, "59:59:500"}, {0.57f, "00:00:570"},  // in double the 0.57 s would lose a millisecond
        {61.5f, "01:01:500"},
        // A damaged save may hold any float as a best time.
        {INFINITY, "35791392:00:000"}, {1e30f, "35791392:00:000"}, {NAN, "00:00:000"},
    };
    for (auto [t, text] : cases) EXPECT_EQ(LevelFinish::FormatTime(t), text) << t;
}

TEST(MedalFor, BothTargetsAreStrict) {
    struct Case {
        float time;
        Medal medal;
    };
    // With gold at 10 and silver at 20, a time equal to a target already falls to the next medal:
    // 10 is silver and 20 is bronze.
    const Case cases[] = {{0, Medal::Gold},         {9.999f, Medal::Gold},  {10, Medal::Silver},
                          {19.999f, Medal::Silver}, {20, Medal::Bronze},    {500, Medal::Bronze}};
    for (const Case& c : cases) EXPECT_EQ(LevelFinish::MedalFor(c.time, 10, 20), c.medal) << c.time;
    // No order between the targets is enforced: a silver target below gold leaves gold or bronze.
    EXPECT_EQ(LevelFinish::MedalFor(7, 10, 5), Medal::Gold);
    // 12 is below neither 10 nor 5, so no time can earn silver when its target lies under the gold
    // one.
    EXPECT_EQ(LevelFinish::MedalFor(12, 10, 5), Medal::Bronze);
}

TEST(MedalCoins, FollowTheChapterTable) {
    struct Row {
        int level;
        int gold, silver, bronze;
    };
    // The rows take the first and last level of each block of ten, where a slip by one would show.
    // Levels 0 and 51 lie outside the table and pay nothing for any medal.
    const Row rows[] = {
        {1, 5, 3, 1},   {10, 5, 3, 1},  {11, 6, 3, 1},  {20, 6, 3, 1},  {21, 8, 4, 1}, {30, 8, 4, 1},
        {31, 9, 5, 1},  {40, 9, 5, 1},  {41, 11, 6, 2}, {50, 11, 6, 2}, {0, 0, 0, 0},  {51, 0, 0, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(LevelFinish::MedalCoins(r.level, Medal::Gold), r.gold) << r.level;
        EXPECT_EQ(LevelFinish::MedalCoins(r.level, Medal::Silver), r.silver) << r.level;
        EXPECT_EQ(LevelFinish::MedalCoins(r.level, Medal::Bronze), r.bronze) << r.level;
        EXPECT_EQ(LevelFinish::MedalCoins(r.level, Medal::None), 0) << r.level;
    }
}

TEST(Compliment, DrawsEveryEntryOfTheMedalsListAndNothingElse) {
    struct Case {
        Medal medal;
        std::set<std::string> list;
    };
    const Case cases[] = {
        {Medal::Bronze, {"GOOD!", "ALRIGHT!", "OKAY!", "FINE WORK!", "NOT BAD!"}},
        {Medal::Silver, {"VERY GOOD!", "GREAT!", "LOVELY!", "BEAUTIFUL!", "TERRIFIC!", "NICE!", "SPLENDID!", "GOOD JOB!", "REALLY NICE!"}},
        {Medal::Gold, {"EXCELLENT!!", "AWESOME!!", "BRILLIANT!!", "PERFECT!!", "GLORIOUS!!", "SPECTACULAR!!"}},
    };
    // The fixed seed makes the draws repeat on each run, and 300 of them are ample for lists of at
    // most nine words.
    engine::Random random(7);
    for (const Case& c : cases) {
        std::set<std::string> seen;
        for (int i = 0; i < 300; ++i) {
            const std::string word = LevelFinish::Compliment(c.medal, random);
            EXPECT_TRUE(c.list.count(word)) << word;
            seen.insert(word);
        }
        // The check inside the loop catches a word from outside the list; this one catches a
        // listed word that is never drawn.
        EXPECT_EQ(seen, c.list);
    }
}

class LevelFinishTest : public LevelWorld {};

// Each row: the level played, what the store held, this run, and what the finish leaves behind.
struct SaveCase {
    const char* what;
    int level;
    game::LevelResult stored;  // Medal None: never finished
    float runTime;
    int coinsPickedUp;
    game::LevelResult best;    // stored afterwards
    // Coins the finish adds, medal share and pickups together, not counting the 100 already in the
    // purse.
    int banked;
    const char* bestTimeText;
    const char* bestMedalText;
};

TEST_F(LevelFinishTest, SavesOnlyABetterResultAndBanksMedalAndPickedUpCoins) {
    // A better medal pays only the difference to the stored one. Silver to gold on level 3 gives 5
    // - 3 = 2, bronze to gold 5 - 1 = 4, and bronze to silver on level 45 gives 6 - 2 = 4. Coins
    // picked up are added in full, even on a slower replay.
    const SaveCase cases[] = {
        {"first finish in silver", 3, {0, Medal::None}, 15, 2, {15, Medal::Silver}, 5, "Best time: 00:15:000", "Best medal: SILVER"},
        {"better time, silver to gold", 3, {15, Medal::Silver}, 8, 0, {8, Medal::Gold}, 2, "Best time: 00:08:000", "Best medal: GOLD"},
        {"slower replay", 3, {5, Medal::Gold}, 15, 1, {5, Medal::Gold}, 1, "Best time: 00:05:000", "Best medal: GOLD"},
        {"same medal, faster", 3, {18, Medal::Silver}, 12, 0, {12, Medal::Silver}, 0, "Best time: 00:12:000", "Best medal: SILVER"},
        // The targets were eased since the stored run: an equal time is still no improvement.
        {"exactly the stored time", 3, {12, Medal::Bronze}, 12, 0, {12, Medal::Bronze}, 0, "Best time: 00:12:000", "Best medal: BRONZE"},
        {"first finish of 41 in gold", 41, {0, Medal::None}, 4, 0, {4, Medal::Gold}, 11, "Best time: 00:04:000", "Best medal: GOLD"},
        {"first finish of 50 in bronze", 50, {0, Medal::None}, 30, 0, {30, Medal::Bronze}, 2, "Best time: 00:30:000", "Best medal: BRONZE"},
        {"bronze to silver in chapter 5", 45, {40, Medal::Bronze}, 12, 3, {12, Medal::Silver}, 4 + 3, "Best time: 00:12:000", "Best medal: SILVER"},
        {"bronze to gold in chapter 1", 3, {25, Medal::Bronze}, 5.5f, 0, {5.5f, Medal::Gold}, 4, "Best time: 00:05:500", "Best medal: GOLD"},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Most rows play level 3, so a result saved by one row would otherwise count as an earlier
        // finish in the next.
        Fresh();
        const std::string name = "Level" + std::to_string(c.level);
        // A first finish needs a level with no entry at all. Writing the None row would leave a
        // stored time of 0 instead, which is a different case.
        if (c.stored.Medal != Medal::None) GameDataTarvo::SetLevelBestResult(name, c.stored);
        GameDataTarvo::AddPlayerCoins(100);
        Load("Level3");
        Frames(1);
        // Comes after the load because the level reads its name and number from the scene. Every
        // row therefore rides the Level3 scene with its targets of 10 and 20 s, under another
        // number.
        BecomeLevel(c.level);
        // Has to be set before FinishAt, since the finish reads the count when it banks the coins.
        Level().CoinsCollected = c.coinsPickedUp;
        FinishAt(c.runTime);

        const game::LevelResult best = GameDataTarvo::GetLevelBestResult(name);
        EXPECT_EQ(best.Time, c.best.Time);
        EXPECT_EQ(best.Medal, c.best.Medal);
        EXPECT_EQ(GameDataTarvo::PlayerCoins(), 100 + c.banked);
        EXPECT_EQ(Finish().coinsGained, c.banked);
        game::FinishCanvas* screen = Screen();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->bestTimeTxt->text, c.bestTimeText);
        EXPECT_EQ(screen->topMedalTxt->text, c.bestMedalText);
        EXPECT_EQ(screen->coinsGainedTxt->text, "Coins gained: +" + std::to_string(c.banked));
        EXPECT_EQ(screen->coinsTotalTxt->text, "Coins total: " + std::to_string(100 + c.banked));
        EXPECT_EQ(screen->levelTxt->text, "LEVEL " + std::to_string(c.level));
        // This run's own time is shown even if it was not saved: the slower replay reads 00:15:000
        // here beside a best time of 00:05:000.
        EXPECT_EQ(screen->currentTimeTxt->text, LevelFinish::FormatTime(c.runTime));
    }
}

TEST_F(LevelFinishTest, LevelsFinishedRisesOnlyWithAHigherLevel) {
    // Each row is the stored count, the level finished and the count afterwards. The new count is
    // the larger of the two: finishing 3 after 0 jumps straight to 3, and replaying 3 after 7
    // leaves 7.
    const std::tuple<int, int, int> cases[] = {{0, 3, 3}, {2, 3, 3}, {3, 3, 3}, {7, 3, 7}, {24, 25, 25}};
    for (auto [before, level, after] : cases) {
        SCOPED_TRACE(testing::Message() << before << " then level " << level);
        Fresh();
        GameDataTarvo::SetLevelsFinished(before);
        Load("Level3");
        Frames(1);
        BecomeLevel(level);
        FinishAt(12);
        EXPECT_EQ(GameDataTarvo::LevelsFinished(), after);
    }
}

TEST_F(LevelFinishTest, TheRidersArrivalStopsTheClockAndOpensTheFilledFinishScreen) {
    Load("Level3");
    Frames(1);
    engine::Object& camera = *E().FindWithTag("MainCamera");
    game::CameraController& cam = *camera.Get<game::CameraController>();
    // Read before the finish, which cuts the speed to a third, so the check does not depend on the
    // value set in the scene.
    const float camSpeed = cam.speed;
    FinishAt(7.25f);

    EXPECT_TRUE(Finish().hit);
    EXPECT_FALSE(Level().Started);
    EXPECT_FALSE(PogoObject().activeSelf());
    EXPECT_FALSE(Find("GameCanvas")) << "the in-level display is hidden";
    EXPECT_FLOAT_EQ(cam.speed, camSpeed / 3);
    // The rider is switched off at the finish, so the camera is handed the finish point to follow
    // instead.
    EXPECT_EQ(cam.target.Get(), Find("Finish")->FindChild("FinishPoint"));
    EXPECT_TRUE(Finish().audioListener->enabled());
    EXPECT_EQ(world->runtime().audio().PlayCount("finish"), 1);
    EXPECT_EQ(world->runtime().audio().PlayCount("applause"), 1) << "gold gets applause";
    EXPECT_TRUE(Finish().hitParticles->isPlaying());

    game::FinishCanvas& screen = *Screen();
    EXPECT_TRUE(screen.goldMedal->activeSelf());
    EXPECT_FALSE(screen.silverMedal->activeSelf());
    EXPECT_FALSE(screen.bronzeMedal->activeSelf());
    EXPECT_EQ(screen.currentTimeTxt->text, "00:07:250");
    EXPECT_EQ(screen.complimentTxt->color, screen.goldMedal->Get<engine::Image>()->color);
    // Of the three praise lists only gold's has double exclamation marks, which proves the right
    // list was used without fixing the random draw.
    EXPECT_NE(screen.complimentTxt->text.find("!!"), std::string::npos) << screen.complimentTxt->text;
    // The finish does not write this label, so it keeps the text it has in the screen's template.
    EXPECT_EQ(screen.flipsDoneTxt->text, "as drawn");

    // A clock still running, or a second finish, would show within these 3 s. The time must match
    // exactly and there must still be one screen.
    Seconds(3);
    EXPECT_EQ(Level().CurrentTime, 7.25f);
    EXPECT_EQ(E().FindAllWithTag("FinishScreen").size(), 1u);
}

TEST_F(LevelFinishTest, TheScreenWaitsHiddenFromTheLoadAndShowsOnceFilledAlsoAfterARestart) {
    // Each row: one ride of the level, restarted from the finish screen after the first.
    const struct {
        float time;
        const char* shownTime;
        const char* bestTime;
        const char* medal;
    } rides[] = {{15, "00:15:000", "Best time: 00:15:000", "Silver"}, {7.25f, "00:07:250", "Best time: 00:07:250", "Gold"}};
    Load("Level3");
    // The store is kept between the rides, so the second one has to beat the 15 s saved by the
    // first. That changes both the medal and the best time on a screen that was built anew by the
    // restart.
    for (const auto& ride : rides) {
        SCOPED_TRACE(ride.shownTime);
        Frames(1);
        // The hidden screen is reached through the finish line that holds it, because the lookup
        // by tag in Screen() does not find it while it is inactive.
        game::FinishCanvas* hidden = Finish().finishScreen.Get();
        ASSERT_NE(hidden, nullptr) << "built with the level";
        EXPECT_FALSE(hidden->object().activeInHierarchy());
        EXPECT_EQ(Screen(), nullptr);
        EXPECT_FALSE(hidden->uiActions) << "none of its hooks has run yet";
        // Counted once the hidden screen exists, so an equal count after the finish shows that it
        // was only filled and switched on, not spawned.
        const size_t objects = E().objectCount();

        FinishAt(ride.time);
        ASSERT_EQ(Screen(), hidden) << "the screen built at load is the one shown";
        EXPECT_EQ(E().objectCount(), objects) << "the finish built nothing";
        EXPECT_EQ(hidden->currentTimeTxt->text, ride.shownTime);
        EXPECT_EQ(hidden->bestTimeTxt->text, ride.bestTime);
        EXPECT_EQ(hidden->levelTxt->text, "LEVEL 3");
        EXPECT_EQ(hidden->flipsDoneTxt->text, "as drawn");
        for (const char* m : {"Gold", "Silver", "Bronze"}) EXPECT_EQ(hidden->object().FindChild(m)->activeSelf(), std::string(m) == ride.medal) << m;
        // The labels are already right before this frame. Only the link to the UI actions waits
        // for it, as it is set when the screen starts.
        Frames(1);
        EXPECT_TRUE(hidden->uiActions) << "started as a fresh copy would";
        EXPECT_EQ(E().FindAllWithTag("FinishScreen").size(), 1u);
        // The restart replaces the scene, so `hidden` must not be used after the next frame. The
        // loop fetches the new screen on its next pass.
        hidden->RestartLevel();
        Frames(1);
        ASSERT_EQ(E().activeSceneName(), "Level3");
        // The restart does not go through the fixture's Load, so gravity is switched off by hand
        // to keep the rider floating for the next ride.
        world->runtime().physics().SetGravity({0, 0});
    }
}

TEST_F(LevelFinishTest, SilverAndBronzeFinishesPickTheirMedalWithoutApplause) {
    // Both times sit exactly on a target, the slowest gold miss and the slowest silver miss that
    // count as the medal below.
    const std::pair<float, const char*> cases[] = {{10, "Silver"}, {20, "Bronze"}};
    for (auto [time, medal] : cases) {
        SCOPED_TRACE(medal);
        Fresh();
        Load("Level3");
        Frames(1);
        FinishAt(time);
        engine::Object& screen = Screen()->object();
        for (const char* m : {"Gold", "Silver", "Bronze"}) EXPECT_EQ(screen.FindChild(m)->activeSelf(), std::string(m) == medal) << m;
        EXPECT_EQ(world->runtime().audio().PlayCount("applause"), 0);
    }
}

TEST_F(LevelFinishTest, LogsTheLevelAchievedEventOnceWithTheLevelNumber) {
    Load("Level3");
    Frames(1);
    // A number other than the scene's own 3, so the event value shows that the level's current
    // index is used.
    BecomeLevel(17);
    FinishAt(12);
    // The finish switched the rider off, so it has to be woken before it can touch the line again.
    // The event and the screen must both stay single.
    PogoObject().SetActive(true);  // the rider comes back through the line: ignored
    MovePogo({30, 3, 0});
    Frames(3);
    ASSERT_EQ(world->fakes.social->events.size(), 1u);
    EXPECT_EQ(world->fakes.social->events[0].name, "fb_mobile_level_achieved");
    EXPECT_EQ(world->fakes.social->events[0].valueToSum, 17.0f);
    EXPECT_EQ(E().FindAllWithTag("FinishScreen").size(), 1u);
}

TEST_F(LevelFinishTest, LooseBodiesVanishWithABurstButCagesAndStaticThingsStay) {
    Load("Level3");
    Frames(1);
    // Builds a collider with the given tag, with or without a body. The tests hand it straight to
    // the trigger hook, so the objects need not be placed on the line.
    auto make = [&](const char* name, const char* tag, bool body) -> engine::Collider2D& {
        engine::Object& o = E().CreateObject(name);
        o.SetTag(tag);
        if (body) o.Add<engine::Rigidbody2D>();
        return o.Add<engine::BoxCollider2D>();
    };
    // The two are spared for different reasons: the cage has a body but carries the RollCage tag,
    // and the rock has no body.
    engine::Collider2D& cage = make("Cage", "RollCage", true);
    engine::Collider2D& rock = make("Rock", "Untagged", false);
    Finish().OnTriggerEnter(cage);
    Finish().OnTriggerEnter(rock);
    EXPECT_TRUE(cage.object().activeSelf());
    EXPECT_TRUE(rock.object().activeSelf());
    // The particles must be still at this point, or the check after the crate would prove nothing.
    EXPECT_FALSE(Finish().hitParticles->isPlaying());

    engine::Collider2D& crate = make("Crate", "Untagged", true);
    Finish().OnTriggerEnter(crate);
    EXPECT_FALSE(crate.object().activeSelf());
    EXPECT_TRUE(Finish().hitParticles->isPlaying());
    EXPECT_FALSE(Finish().hit) << "a crate is not the rider";
    EXPECT_TRUE(Level().Started);
}

TEST_F(LevelFinishTest, TheEndlessNoticeShowsOnlyWhileLevel25IsTheFurthestFinished) {
    struct Case {
        int level;
        int finishedBefore;
        bool notice;
    };
    // The finish is saved before the notice is decided: level 25 after 24 raises the count to 25
    // and shows it. A replay at 25 shows it again, whereas a count of 26 or more, or any other
    // level, does not.
    const Case cases[] = {{25, 24, true}, {25, 25, true}, {25, 26, false}, {25, 40, false}, {24, 23, false}, {26, 25, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " after " << c.finishedBefore);
        Fresh();
        GameDataTarvo::SetLevelsFinished(c.finishedBefore);
        Load("Level3");
        Frames(1);
        BecomeLevel(c.level);
        FinishAt(12);
        EXPECT_EQ(E().FindWithTag("EndlessNotice") != nullptr, c.notice);
        // The notice freezes the game by setting the time scale to 0, yet the finish screen behind
        // it still has to open.
        EXPECT_EQ(TimeScale(), c.notice ? 0.0f : 1.0f);
        EXPECT_NE(Screen(), nullptr);
    }
}

TEST_F(LevelFinishTest, TheNoticeFreezesTheGameAndTheCoinsTotalUntilItIsClosed) {
    GameDataTarvo::SetLevelsFinished(24);
    Load("Level3");
    Frames(1);
    BecomeLevel(25);
    FinishAt(12);
    game::FinishCanvas& screen = *Screen();
    // 12 s is silver, worth 4 coins on level 25, and the purse was empty before.
    EXPECT_EQ(screen.coinsTotalTxt->text, "Coins total: 4");
    GameDataTarvo::AddPlayerCoins(10);  // say, an advert paid out meanwhile
    Seconds(5);
    EXPECT_EQ(screen.coinsTotalTxt->text, "Coins total: 4") << "the second update waits in scaled time";

    E().FindWithTag("EndlessNotice")->FindChild("Close")->Get<engine::Button>()->Press();
    EXPECT_EQ(TimeScale(), 1.0f);
    // Pressing Close restores the time scale at once, but the notice itself is gone only after a
    // frame.
    Frames(1);
    EXPECT_EQ(E().FindWithTag("EndlessNotice"), nullptr);
    // The total is refreshed about 2 s of scaled time after the finish. The frame above and these
    // 1.9 s stay just short of that; the next 0.2 s pass it, and 4 + 10 = 14 appears.
    Seconds(1.9f);
    EXPECT_EQ(screen.coinsTotalTxt->text, "Coins total: 4");
    Seconds(0.2f);
    EXPECT_EQ(screen.coinsTotalTxt->text, "Coins total: 14");
}

TEST_F(LevelFinishTest, TheLastLevelsEffectsSlowTheCameraAndFireConfettiOnEveryRiderEntry) {
    Load("Level3");
    Frames(1);
    engine::Object& zone = E().CreateObject("LastFinish");
    engine::Object& confetti = E().CreateObject("Confetti", &zone);
    confetti.Add<engine::ParticleEmitter>().Stop();  // added live, it started on its own
    zone.Add<engine::BoxCollider2D>().isTrigger = true;
    auto& effects = zone.Add<game::LastLevelFinishEffects>();
    game::CameraController& cam = *E().FindWithTag("MainCamera")->Get<game::CameraController>();
    // The links a scene file would normally fill in are set by hand, since the zone is built in
    // the test.
    effects.camController = &cam;
    effects.confetti = confetti.Get<engine::ParticleEmitter>();

    engine::Object& crate = E().CreateObject("Crate");
    crate.Add<engine::Rigidbody2D>();
    effects.OnTriggerEnter(crate.Add<engine::BoxCollider2D>());
    EXPECT_FALSE(effects.confetti->isPlaying());
    EXPECT_EQ(cam.speed, 2.0f);

    // The collider belongs to a child of the rider, so the effect has to recognise the rider from
    // one of its parts.
    engine::Collider2D& body = *PogoObject().FindChild("Body")->Get<engine::Collider2D>();
    effects.OnTriggerEnter(body);
    EXPECT_EQ(cam.speed, 0.01f);
    EXPECT_TRUE(effects.confetti->isPlaying());
    // Speed and confetti are put back first; otherwise the second entry could do nothing and the
    // checks would still pass.
    cam.speed = 2;
    effects.confetti->Stop();
    effects.OnTriggerEnter(body);
    EXPECT_EQ(cam.speed, 0.01f) << "no once-only guard";
    EXPECT_TRUE(effects.confetti->isPlaying());
}

TEST(TotalTimeLabel, SumsTheStoredBestTimesOfAllLevels) {
    struct Case {
        std::vector<std::pair<int, float>> best;
        const char* shown;
    };
    // 10.5 + 60.25 = 70.75 s, shown as 01:10:750. In the last row level 51 lies beyond the fifty
    // levels, so its 99 s are left out and only the 3 s of level 2 remain.
    const Case cases[] = {{{}, "00:00:000"}, {{{1, 10.5f}, {50, 60.25f}}, "01:10:750"}, {{{51, 99}, {2, 3}}, "00:03:000"}};
    for (const Case& c : cases) {
        // Each row gets a world of its own, so times stored by the row before are not added in.
        // They are stored before the load because the label is read right after it, with no frame
        // run.
        test::GameWorld w(DataDir());
        for (auto [level, time] : c.best) GameDataTarvo::SetLevelBestResult("Level" + std::to_string(level), {time, Medal::Bronze});
        w.Load("Meadow");
        EXPECT_EQ(w.engine().Find("Totals")->Get<engine::Text>()->text, c.shown);
    }
}

}  // namespace
}  // namespace leveltest
