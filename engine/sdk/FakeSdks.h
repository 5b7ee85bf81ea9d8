#pragma once
// Test doubles of the four services. Each does what the test sets (succeed, fail, throw, report any
// outcome, hold a callback until the test releases it) and records every call, queries included:
// in its own `calls` ("Init", "Show video") and in a journal shared by the bundle, prefixed with the
// service ("social.Init"), so tests can check the order across services.
//
//   FakeSdks fakes = MakeFakeSdks();
//   fakes.social->initOutcome = FakeSocialNetwork::InitOutcome::Fail;
//   engine.AddModule<Sdks>(std::move(fakes.sdks));   // the raw pointers stay valid

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/sdk/InstallAttribution.h"
#include "engine/sdk/InterstitialAds.h"
#include "engine/sdk/RewardedVideo.h"
#include "engine/sdk/Sdks.h"
#include "engine/sdk/SocialNetwork.h"

namespace engine {

/// Calls across all fakes of a bundle, in order.
using SdkCallJournal = std::vector<std::string>;

/// The recording shared by the fakes.
class FakeSdkRecorder {
public:
    FakeSdkRecorder(std::string service, std::shared_ptr<SdkCallJournal> journal)
        : service_(std::move(service)), journal_(std::move(journal)) {}
    /// This fake's calls, oldest first.
    mutable std::vector<std::string> calls;

protected:
    void Record(std::string call) const {
        if (journal_) journal_->push_back(service_ + "." + call);
        calls.push_back(std::move(call));
    }
    static void ThrowIfSet(const std::string& message) {
        if (!message.empty()) throw std::runtime_error(message);
    }

private:
    std::string service_;
    std::shared_ptr<SdkCallJournal> journal_;
};

class FakeInstallAttribution : public InstallAttribution, public FakeSdkRecorder {
public:
    explicit FakeInstallAttribution(std::shared_ptr<SdkCallJournal> journal = nullptr)
        : FakeSdkRecorder("attribution", std::move(journal)) {}
    /// Non-empty: that call throws std::runtime_error with this message (after being recorded).
    std::string throwOnInit, throwOnStart;
    /// As last passed to Init.
    std::string developerKey, appId;

    void Init(std::string_view key, std::string_view app) override {
        Record("Init");
        ThrowIfSet(throwOnInit);
        developerKey = key;
        appId = app;
    }
    void Start() override {
        Record("Start");
        ThrowIfSet(throwOnStart);
    }
};

class FakeSocialNetwork : public SocialNetwork, public FakeSdkRecorder {
public:
    /// What Init does: succeed or fail and call back at once, or keep the callback for CompleteInit.
    enum class InitOutcome { Succeed, Fail, Defer };
    explicit FakeSocialNetwork(std::shared_ptr<SdkCallJournal> journal = nullptr)
        : FakeSdkRecorder("social", std::move(journal)) {}

    bool initialized = false;
    InitOutcome initOutcome = InitOutcome::Succeed;
    std::string throwOnInit;
    /// The held completion callback (InitOutcome::Defer).
    std::function<void()> pendingInit;
    struct AppEvent {
        std::string name;
        float valueToSum;
    };
    /// App events and activations received (also before initialisation: the fake drops nothing).
    std::vector<AppEvent> events;
    int activations = 0;

    /// Finishes a deferred Init with the given success.
    void CompleteInit(bool success) {
        initialized = success;
        if (auto callback = std::exchange(pendingInit, nullptr)) callback();
    }

    bool IsInitialized() const override {
        Record("IsInitialized");
        return initialized;
    }
    void Init(std::function<void()> onComplete) override {
        Record("Init");
        ThrowIfSet(throwOnInit);
        if (initOutcome == InitOutcome::Defer) {
            pendingInit = std::move(onComplete);
            return;
        }
        initialized = initOutcome == InitOutcome::Succeed;
        if (onComplete) onComplete();
    }
    void ActivateApp() override {
        Record("ActivateApp");
        ++activations;
    }
    void LogAppEvent(std::string_view name, float valueToSum) override {
        Record("LogAppEvent " + std::string(name));
        events.push_back({std::string(name), valueToSum});
    }
};

class FakeInterstitialAds : public InterstitialAds, public FakeSdkRecorder {
public:
    explicit FakeInterstitialAds(std::shared_ptr<SdkCallJournal> journal = nullptr)
        : FakeSdkRecorder("interstitial", std::move(journal)) {}
    std::string throwOnInit;
    bool initialized = false;

    void Initialize() override {
        Record("Initialize");
        ThrowIfSet(throwOnInit);
        initialized = true;
    }
};

class FakeRewardedVideo : public RewardedVideo, public FakeSdkRecorder {
public:
    explicit FakeRewardedVideo(std::shared_ptr<SdkCallJournal> journal = nullptr)
        : FakeSdkRecorder("video", std::move(journal)) {}

    bool initialized = false;
    std::string throwOnInit;
    /// What IsReady answers, for every placement.
    bool ready = true;
    /// What Show reports (any value, also one outside the enumeration), at once unless deferred.
    ShowResult outcome = ShowResult::Finished;
    /// True: Show keeps its callback until Finish.
    bool deferOutcome = false;
    FinishCallback pendingFinish;
    /// As last passed to Initialize.
    std::string gameId;
    bool testMode = false;

    /// Delivers a deferred outcome.
    void Finish(ShowResult result) {
        if (auto callback = std::exchange(pendingFinish, nullptr)) callback(result);
    }

    bool IsInitialized() const override {
        Record("IsInitialized");
        return initialized;
    }
    void Initialize(std::string_view id, bool test) override {
        Record("Initialize");
        ThrowIfSet(throwOnInit);
        gameId = id;
        testMode = test;
        initialized = true;
    }
    bool IsReady(std::string_view placement) const override {
        Record("IsReady " + std::string(placement));
        return ready;
    }
    void Show(std::string_view placement, FinishCallback onFinish) override {
        Record("Show " + std::string(placement));
        if (deferOutcome)
            pendingFinish = std::move(onFinish);
        else if (onFinish)
            onFinish(outcome);
    }
};

/// A bundle of fakes sharing one journal; `sdks` owns them, the pointers stay valid after moving it.
struct FakeSdks {
    std::shared_ptr<SdkCallJournal> journal = std::make_shared<SdkCallJournal>();
    Sdks sdks;
    FakeInstallAttribution* attribution = nullptr;
    FakeSocialNetwork* social = nullptr;
    FakeInterstitialAds* interstitial = nullptr;
    FakeRewardedVideo* rewardedVideo = nullptr;
};

inline FakeSdks MakeFakeSdks() {
    FakeSdks f;
    auto take = [](auto& owner, auto fake) {
        auto* raw = fake.get();
        owner = std::move(fake);
        return raw;
    };
    f.attribution = take(f.sdks.attribution, std::make_unique<FakeInstallAttribution>(f.journal));
    f.social = take(f.sdks.social, std::make_unique<FakeSocialNetwork>(f.journal));
    f.interstitial = take(f.sdks.interstitial, std::make_unique<FakeInterstitialAds>(f.journal));
    f.rewardedVideo = take(f.sdks.rewardedVideo, std::make_unique<FakeRewardedVideo>(f.journal));
    return f;
}

}  // namespace engine
