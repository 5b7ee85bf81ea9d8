/*
 * Drives the main menu's adverts from ShowAd() to the result screen and checks the coins paid, the
 * panel shown and the frozen time scale. Open() builds a fresh world and loads the menu with
 * either the fake video service, whose outcome a test sets through Fake(), or the local one, which
 * plays a placeholder object. The result screen and the placeholder are looked up by object name
 * on each call, so a null from Screen() or Placeholder() is how a test sees that one isn't there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/sdk/EventLog.h"
#include "engine/sdk/FakeSdks.h"
#include "engine/sdk/LocalRewardedVideo.h"
#include "engine/ui/Text.h"
#include "game/ads/AdCanvas.h"
#include "game/ads/PogoAdManager.h"
#include "game/ads/RewardedVideoScreen.h"
#include "game/core/GameDataTarvo.h"
#include "game/player/PogoSpawner.h"
#include "tests/support/GameWorld.h"

using engine::ShowResult;
using game::AdCanvas;
using game::GameDataTarvo;
using game::PogoAdManager;

namespace {

// The shipped main menu: its AdManager, result screen and placeholder advert.
class Adverts : public ::testing::Test {
protected:
    /// The menu with the fake service (default) or the local one.
    void Open(bool local = false, bool offline = false, int coins = 10) {
        // The old world goes before the next is built; assigning alone would construct the new one
        // while the old still lived. Tests that loop over cases call Open() each time and depend
        // on this fresh start.
        w.reset();
        w = std::make_unique<test::GameWorld>();
        // Runs before the menu loads, so the menu starts with these coins. Zero skips the call,
        // because adding even 0 coins would write the key that one test needs absent.
        if (coins) GameDataTarvo::AddPlayerCoins(coins);
        if (local) {
            auto video = std::make_unique<engine::LocalRewardedVideo>(std::make_shared<engine::EventLog>(""), offline);
            w->fakes.sdks.localRewardedVideo = video.get();
            w->fakes.sdks.rewardedVideo = std::move(video);
            // Fake() dereferences this pointer, so it is off limits after Open(true).
            w->fakes.rewardedVideo = nullptr;
        }
        w->Load("MainMenu");
        w->Frames(1);
    }
    engine::FakeRewardedVideo& Fake() { return *w->fakes.rewardedVideo; }
    PogoAdManager& Manager() { return *PogoAdManager::Instance; }
    AdCanvas* Screen() {
        engine::Object* o = w->engine().Find("AdCanvas");
        return o ? o->Get<AdCanvas>() : nullptr;
    }
    game::RewardedVideoScreen* Placeholder() {
        engine::Object* o = w->engine().Find("RewardedVideoPlaceholder");
        return o ? o->Get<game::RewardedVideoScreen>() : nullptr;
    }
    /// "failed", "skipped", "completed" or "" for the one panel shown ("several" if more).
    std::string Panel() {
        // Needs the result screen to exist, so tests assert Screen() first. The first active panel
        // sets the name and a second replaces it with "several"; with no active panel the string
        // stays empty.
        std::string shown;
        AdCanvas* s = Screen();
        for (auto [name, ref] : {std::pair{"failed", &s->failed}, {"skipped", &s->skipped}, {"completed", &s->completed}})
            if ((*ref)->activeSelf()) shown = shown.empty() ? name : "several";
        return shown;
    }
    std::string CoinLine() { return Screen()->coinText->text; }
    std::string Label(const char* path) { return w->engine().Find("MenuCanvas")->FindChild(path)->Get<engine::Text>()->text; }
    float TimeScale() { return w->engine().time.timeScale; }

    std::unique_ptr<test::GameWorld> w;
};

TEST_F(Adverts, EachOutcomePaysItsRewardAndShowsItsPanel) {
    struct Case {
        const char* name;
        bool ready;
        ShowResult outcome;
        const char* panel;
        int coins;
    };
    // Every case starts from the 10 coins of Open(), so "watched" must end at 15, with "+5 COINS"
    // on the screen and "15" in the top bar. "no content" carries a Finished outcome, so a manager
    // that ignored readiness would be caught paying 5. The value 7 matches no outcome with a
    // reward or a panel, yet the screen must still appear and freeze the game.
    for (const Case c : {Case{"watched", true, ShowResult::Finished, "completed", 5},
                         Case{"skipped", true, ShowResult::Skipped, "skipped", 2},
                         Case{"failed", true, ShowResult::Failed, "failed", 0},
                         Case{"no content", false, ShowResult::Finished, "failed", 0},
                         Case{"unknown outcome", true, static_cast<ShowResult>(7), "", 0}}) {
        SCOPED_TRACE(c.name);
        Open();
        Fake().ready = c.ready;
        Fake().outcome = c.outcome;
        // Drops what loading the menu recorded, so the search below sees only the calls made by
        // ShowAd().
        Fake().calls.clear();
        Manager().ShowAd();
        ASSERT_NE(Screen(), nullptr);
        EXPECT_EQ(Panel(), c.panel);
        EXPECT_EQ(CoinLine(), "+" + std::to_string(c.coins) + " COINS");
        EXPECT_EQ(GameDataTarvo::PlayerCoins(), 10 + c.coins);
        EXPECT_EQ(Label("TopBar/Coins"), std::to_string(10 + c.coins));
        EXPECT_EQ(TimeScale(), 0.0f);
        const bool shown = std::find(Fake().calls.begin(), Fake().calls.end(), "Show video") != Fake().calls.end();
        EXPECT_EQ(shown, c.ready) << "without content nothing is shown";
    }
}

TEST_F(Adverts, AFailedAdvertStillWritesTheCoinTotal) {
    Open(false, false, 0);
    ASSERT_FALSE(w->store().HasKey(GameDataTarvo::PlayerCoinsKey));
    Fake().outcome = ShowResult::Failed;
    Manager().ShowAd();
    EXPECT_TRUE(w->store().HasKey(GameDataTarvo::PlayerCoinsKey));
    EXPECT_EQ(GameDataTarvo::PlayerCoins(), 0);
}

TEST_F(Adverts, TheGameStaysFrozenFromTheResultUntilCloseWhichAlwaysResumes) {
    // Closing sets the scale to 1 rather than restoring the earlier value: the run that starts at
    // 0 must end at 1 as well.
    for (const float before : {1.0f, 0.0f}) {
        SCOPED_TRACE("time scale before " + std::to_string(before));
        Open();
        Fake().deferOutcome = true;
        w->engine().time.timeScale = before;
        Manager().ShowAd();
        EXPECT_EQ(TimeScale(), before) << "only the result freezes the game";
        EXPECT_EQ(Screen(), nullptr);
        Fake().Finish(ShowResult::Skipped);
        EXPECT_EQ(TimeScale(), 0.0f);
        w->Frames(5);
        EXPECT_EQ(TimeScale(), 0.0f);
        Screen()->DestroySelf();
        EXPECT_EQ(TimeScale(), 1.0f);
        w->Frames(1);
        EXPECT_EQ(Screen(), nullptr);
    }
}

TEST_F(Adverts, TheServiceIsInitialisedOnceWithTheGameIdAndTestModeOff) {
    Open();
    EXPECT_TRUE(Fake().initialized);
    EXPECT_EQ(Fake().gameId, GameDataTarvo::AdGameId);
    EXPECT_FALSE(Fake().testMode);
    Fake().calls.clear();
    w->Load("MainMenu");  // a second visit finds it initialised
    EXPECT_EQ(std::count(Fake().calls.begin(), Fake().calls.end(), "Initialize"), 0);
}

TEST_F(Adverts, AThrowingInitialisationIsLoggedAndTheMenuStillWorks) {
    // Open() is not used because the throw must be armed before the menu loads, which is when the
    // service gets initialised.
    w = std::make_unique<test::GameWorld>();
    w->fakes.rewardedVideo->throwOnInit = "no network";
    w->Load("MainMenu");
    EXPECT_TRUE(w->Logged("Failed no network"));
    w->fakes.rewardedVideo->outcome = ShowResult::Finished;
    PogoAdManager::Instance->ShowAd();
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(CoinLine(), "+5 COINS");
}

// --- The local placeholder advert ------------------------------------------------------------------------

TEST_F(Adverts, ThePlaceholderPaysForWaitingOrSkippingAndFailsOffline) {
    struct Case {
        const char* name;
        bool offline;
        bool skip;
        float waitSeconds;
        const char* panel;
        int coins;
    };
    // The advert lasts 5 s, so 5.2 s runs past its end, while the skip comes after 1 s. Offline,
    // the wait goes unused: no placeholder appears and the failed result must be there as soon as
    // ShowAd() returns, without a frame in between.
    for (const Case c : {Case{"waited out", false, false, 5.2f, "completed", 5}, Case{"skipped", false, true, 1.0f, "skipped", 2},
                         Case{"offline", true, false, 0.0f, "failed", 0}}) {
        SCOPED_TRACE(c.name);
        Open(true, c.offline);
        Manager().ShowAd();
        if (c.offline) {
            EXPECT_EQ(Placeholder(), nullptr);
        } else {
            ASSERT_NE(Placeholder(), nullptr);
            EXPECT_EQ(Screen(), nullptr) << "no result while the advert plays";
            w->Seconds(c.waitSeconds);
            if (c.skip) {
                ASSERT_NE(Placeholder(), nullptr);
                Placeholder()->Skip();
            }
            w->Frames(1);
            EXPECT_EQ(Placeholder(), nullptr);
        }
        ASSERT_NE(Screen(), nullptr);
        EXPECT_EQ(Panel(), c.panel);
        EXPECT_EQ(GameDataTarvo::PlayerCoins(), 10 + c.coins);
    }
}

TEST_F(Adverts, ThePlaceholderCountsRealTimeSoItEndsOverAFrozenGame) {
    Open(true);
    w->engine().time.timeScale = 0;
    Manager().ShowAd();
    ASSERT_NE(Placeholder(), nullptr);
    // 4.5 s leaves half a second, which the countdown must show as "1", so it rounds up; a further
    // 0.7 s makes 5.2 s and passes the end.
    w->Seconds(4.5f);
    EXPECT_NE(Placeholder(), nullptr) << "still playing before its 5 s";
    EXPECT_EQ(w->engine().Find("RewardedVideoPlaceholder")->FindChild("Countdown")->Get<engine::Text>()->text, "1");
    w->Seconds(0.7f);
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(Panel(), "completed");
}

TEST_F(Adverts, LeavingTheSceneMidAdvertReportsFailedAndFreesTheService) {
    Open(true);
    Manager().ShowAd();
    ASSERT_NE(Placeholder(), nullptr);
    auto* local = w->engine().GetModule<engine::Sdks>()->localRewardedVideo;
    EXPECT_FALSE(local->IsReady("video")) << "busy while showing";
    // Reloading removes the placeholder before it finishes. The manager must not pay, open a
    // screen or freeze the new scene, and the service must accept adverts again.
    w->Load("MainMenu");
    w->Frames(1);
    EXPECT_TRUE(local->IsReady("video"));
    EXPECT_EQ(GameDataTarvo::PlayerCoins(), 10) << "no reward for an advert cut off";
    EXPECT_EQ(Screen(), nullptr) << "and no result screen in the next scene";
    EXPECT_EQ(TimeScale(), 1.0f);

    // Shutting the game down mid-advert is just as quiet (the store is gone by then).
    PogoAdManager::Instance->ShowAd();
    ASSERT_NE(Placeholder(), nullptr);
    // No expectation follows; the test passes if tearing down the world mid-advert doesn't crash.
    w.reset();
}

}  // namespace
