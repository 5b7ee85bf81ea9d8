/*
 * Builds the local services around one EventLog, which they own jointly, so the log lives as long
 * as any of them does.
 */
#include "engine/sdk/Sdks.h"

#include "engine/sdk/EventLog.h"
#include "engine/sdk/LocalInstallAttribution.h"
#include "engine/sdk/LocalInterstitialAds.h"
#include "engine/sdk/LocalRewardedVideo.h"
#include "engine/sdk/LocalSocialNetwork.h"

namespace engine {

Sdks MakeLocalSdks(const LocalSdkSettings& settings) {
    auto events = std::make_shared<EventLog>(settings.eventLogPath);
    Sdks sdks;
    sdks.attribution = std::make_unique<LocalInstallAttribution>(events);
    sdks.social = std::make_unique<LocalSocialNetwork>(events);
    sdks.interstitial = std::make_unique<LocalInterstitialAds>(events);
    auto video = std::make_unique<LocalRewardedVideo>(events, settings.offline);
    // Taken before the move, which leaves video null. This pointer owns nothing and is valid only
    // while the object held by rewardedVideo lives.
    sdks.localRewardedVideo = video.get();
    sdks.rewardedVideo = std::move(video);
    return sdks;
}

}  // namespace engine
