#include "engine/sdk/FakeSdks.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

using Calls = std::vector<std::string>;

TEST(FakeSdks, RecordEveryCallInOrderAcrossServicesAndSurviveMovingTheBundle) {
    FakeSdks fakes = MakeFakeSdks();
    Engine engine;
    // Only the bundle of services moves into the engine. The handles left in fakes must still
    // reach the same objects, because the expectations below read the calls through them.
    engine.AddModule<Sdks>(std::move(fakes.sdks));
    ASSERT_NE(engine.GetModule<Sdks>(), nullptr);
    Sdks& sdks = *engine.GetModule<Sdks>();  // how game code finds them
    sdks.attribution->Init("key", "org.springline.game");
    sdks.attribution->Start();
    // The callback runs inside Init, which is why social.ActivateApp follows social.Init directly
    // in the journal. The IsInitialized query is recorded as well.
    if (!sdks.social->IsInitialized()) sdks.social->Init([&] { sdks.social->ActivateApp(); });
    sdks.interstitial->Initialize();
    sdks.social->LogAppEvent("fb_mobile_level_achieved", 3.0f);
    if (!sdks.rewardedVideo->IsInitialized()) sdks.rewardedVideo->Initialize("1234567", false);
    if (sdks.rewardedVideo->IsReady("video")) sdks.rewardedVideo->Show("video", nullptr);

    // The journal prefixes each call with its service and gives one order across them, while the
    // calls list of a single fake has bare names. The key and ids passed to the Init calls are
    // absent here and are checked as fields instead.
    EXPECT_EQ(*fakes.journal, (Calls{"attribution.Init", "attribution.Start", "social.IsInitialized", "social.Init",
                                     "social.ActivateApp", "interstitial.Initialize",
                                     "social.LogAppEvent fb_mobile_level_achieved", "video.IsInitialized",
                                     "video.Initialize", "video.IsReady video", "video.Show video"}));
    EXPECT_EQ(fakes.attribution->calls, (Calls{"Init", "Start"}));
    EXPECT_EQ(fakes.attribution->developerKey, "key");
    EXPECT_EQ(fakes.attribution->appId, "org.springline.game");
    EXPECT_EQ(fakes.social->activations, 1);
    ASSERT_EQ(fakes.social->events.size(), 1u);
    EXPECT_EQ(fakes.social->events[0].name, "fb_mobile_level_achieved");
    EXPECT_EQ(fakes.social->events[0].valueToSum, 3.0f);
    EXPECT_TRUE(fakes.interstitial->initialized);
    EXPECT_EQ(fakes.rewardedVideo->gameId, "1234567");
    EXPECT_FALSE(fakes.rewardedVideo->testMode);
    EXPECT_EQ(sdks.localRewardedVideo, nullptr);
}

TEST(FakeSdks, ThrowOnInitWithTheChosenMessageAfterRecordingTheCall) {
    struct Case {
        const char* name;
        std::function<void(FakeSdks&)> arm;
        std::function<void(Sdks&)> call;
        const char* recorded;
    };
    // Each case arms one fake and then makes the matching call. The social callback reports a
    // failure if it runs, because an Init that throws must not also complete.
    const Case cases[] = {
        {"attribution Init", [](FakeSdks& f) { f.attribution->throwOnInit = "boom"; },
         [](Sdks& s) { s.attribution->Init("k", "a"); }, "attribution.Init"},
        {"attribution Start", [](FakeSdks& f) { f.attribution->throwOnStart = "boom"; },
         [](Sdks& s) { s.attribution->Start(); }, "attribution.Start"},
        {"social Init", [](FakeSdks& f) { f.social->throwOnInit = "boom"; },
         [](Sdks& s) { s.social->Init([] { ADD_FAILURE() << "called back after throwing"; }); }, "social.Init"},
        {"interstitial Initialize", [](FakeSdks& f) { f.interstitial->throwOnInit = "boom"; },
         [](Sdks& s) { s.interstitial->Initialize(); }, "interstitial.Initialize"},
        {"video Initialize", [](FakeSdks& f) { f.rewardedVideo->throwOnInit = "boom"; },
         [](Sdks& s) { s.rewardedVideo->Initialize("1", false); }, "video.Initialize"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSdks fakes = MakeFakeSdks();
        c.arm(fakes);
        try {
            c.call(fakes.sdks);
            ADD_FAILURE() << "did not throw";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "boom");
        }
        // Exactly one entry shows that the call was recorded before the throw; recording it
        // afterwards would leave the journal empty.
        EXPECT_EQ(*fakes.journal, Calls{c.recorded});
        EXPECT_FALSE(fakes.social->initialized || fakes.interstitial->initialized || fakes.rewardedVideo->initialized);
    }
}

TEST(FakeSdks, SocialInitSucceedsFailsOrWaitsAsConfigured) {
    using Outcome = FakeSocialNetwork::InitOutcome;
    struct Case {
        const char* name;
        Outcome outcome;
        bool completeWith;  // for Defer
        // Callbacks seen by the time Init returns: 1 when the outcome is immediate, 0 when it
        // waits for CompleteInit.
        int callbacksAtOnce;
        bool initializedAtEnd;
    };
    const Case cases[] = {
        {"Succeed", Outcome::Succeed, false, 1, true},
        {"Fail", Outcome::Fail, false, 1, false},
        {"DeferThenSucceed", Outcome::Defer, true, 0, true},
        {"DeferThenFail", Outcome::Defer, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSocialNetwork social;
        social.initOutcome = c.outcome;
        int callbacks = 0;
        bool initializedInCallback = false;
        social.Init([&] {
            ++callbacks;
            initializedInCallback = social.IsInitialized();
        });
        EXPECT_EQ(callbacks, c.callbacksAtOnce);
        if (c.outcome == Outcome::Defer) {
            EXPECT_FALSE(social.IsInitialized());
            social.CompleteInit(c.completeWith);
            social.CompleteInit(true);  // nothing left to complete: no second callback
        }
        // A failed Init calls back once too, so the callback means finished, not succeeded, and
        // the caller has to ask IsInitialized. In DeferThenFail the extra CompleteInit(true) must
        // not turn the failure into a late success.
        EXPECT_EQ(callbacks, 1);
        EXPECT_EQ(initializedInCallback, c.initializedAtEnd);
    }
}

TEST(FakeSdks, RewardedVideoReportsWhateverOutcomeTheTestChooses) {
    // The value 7 is none of the named results. It must reach the callback unchanged, so that
    // tests can feed unexpected results to game code.
    const ShowResult outcomes[] = {ShowResult::Failed, ShowResult::Skipped, ShowResult::Finished, static_cast<ShowResult>(7)};
    for (const ShowResult outcome : outcomes) {
        for (const bool defer : {false, true}) {
            SCOPED_TRACE(ShowResultName(outcome) + (defer ? " deferred" : " at once"));
            FakeRewardedVideo video;
            video.outcome = outcome;
            video.deferOutcome = defer;
            std::vector<ShowResult> got;
            video.Show("video", [&](ShowResult r) { got.push_back(r); });
            if (defer) {
                EXPECT_TRUE(got.empty());
                // A deferred show keeps its callback until Finish, which hands it over once; the
                // second Finish finds nothing to deliver.
                video.Finish(outcome);
                video.Finish(ShowResult::Finished);  // already delivered: ignored
            }
            EXPECT_EQ(got, std::vector<ShowResult>{outcome});
        }
    }
    FakeRewardedVideo video;
    video.ready = false;
    EXPECT_FALSE(video.IsReady("video"));
    // The query is recorded with its placement even when the answer is no.
    EXPECT_EQ(video.calls, Calls{"IsReady video"});
}

}  // namespace
}  // namespace engine
