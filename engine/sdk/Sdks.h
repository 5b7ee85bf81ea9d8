#pragma once
// The outside services the game talks to, made by the app and found by game code through the engine:
//   Sdks* sdks = engine().GetModule<Sdks>();
// Every member is set once the app has added the bundle.

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/sdk/InstallAttribution.h"
#include "engine/sdk/InterstitialAds.h"
#include "engine/sdk/RewardedVideo.h"
#include "engine/sdk/SocialNetwork.h"

namespace engine {

class LocalRewardedVideo;

struct Sdks : Module {
    std::unique_ptr<InstallAttribution> attribution;
    std::unique_ptr<SocialNetwork> social;
    std::unique_ptr<InterstitialAds> interstitial;
    std::unique_ptr<RewardedVideo> rewardedVideo;
    /// The local rewarded video when `rewardedVideo` is one (the UI installs its placeholder presenter
    /// there), else nullptr.
    LocalRewardedVideo* localRewardedVideo = nullptr;
};

/// How the app sets up the local services.
struct LocalSdkSettings {
    /// The events file (see EventLog::PathBeside); empty keeps events in the debug log only.
    std::string eventLogPath;
    /// No advert service in this build: every rewarded video fails.
    bool offline = false;
};

/// The four local services, sharing one event log.
Sdks MakeLocalSdks(const LocalSdkSettings& settings);

}  // namespace engine
