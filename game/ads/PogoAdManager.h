#pragma once
// The rewarded advert: ShowAd (bound to a button) asks the rewarded-video service for its video
// placement, pays by the outcome (failed 0, skipped adSkippedReward, watched adWatchedReward coins) and
// opens the result screen, which freezes the game until it is closed.
//
// When the service is the local one, the manager installs the placeholder advert: a full-screen copy of
// placeholderPrefab (its root carries a RewardedVideoScreen) with a skip button and a countdown. The
// service is initialised when the manager is created (with the advert game id, test mode off).
//
// Data keys (defaults): AdCanvasPrefab (result screen template; its root has an AdCanvas),
// placeholderPrefab (none: the local service then has nothing to show and reports failed),
// coinsDisplayers (coin labels refreshed after paying; none). Operation: ShowAd.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/sdk/RewardedVideo.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class CoinsDisplayer;

class PogoAdManager : public engine::Component {
public:
    /// Coins for a skipped and for a watched advert.
    static constexpr int adSkippedReward = 2;
    static constexpr int adWatchedReward = 5;

    /// The manager of the loaded scene; set when created.
    static inline engine::Ref<PogoAdManager> Instance;

    /// The result screen template; its root carries an AdCanvas.
    engine::TemplateRef AdCanvasPrefab;
    /// The local service's full-screen placeholder advert; its root carries a RewardedVideoScreen.
    engine::TemplateRef placeholderPrefab;
    /// Coin labels refreshed once the reward is banked.
    std::vector<engine::Ref<CoinsDisplayer>> coinsDisplayers;
    /// The service's placement of the rewarded video (not data).
    std::string videoPlacementId = "video";
    /// Countdown start of an automatic advert trigger; nothing consults it (not data).
    int adTriggersUntilAdShow = 6;

    static void Describe(engine::Schema<PogoAdManager>& s);
    void Awake() override;
    void OnDestroy() override;

    /// Shows the video placement when the service has it ready; otherwise handles a failed outcome at once.
    void ShowAd();
    /// The coins an outcome pays.
    static int Reward(engine::ShowResult result);

private:
    void Initialize();
    void HandleShowResult(engine::ShowResult result);
    void InstallPlaceholder();
    bool installedPresenter_ = false;
    // True while an advert cut off by its screen's removal is reported: no result screen, no reward.
    bool abandoning_ = false;
};

}  // namespace game
