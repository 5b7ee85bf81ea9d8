/*
 * Runs a rewarded advert from button press to payout. On creation the manager initialises the
 * video service and, where the local service exists, gives it a presenter that spawns the
 * placeholder screen. ShowAd then asks the service to play, and the outcome comes back through a
 * callback to HandleShowResult, which opens the result screen and banks the coins. The callbacks
 * hold a Ref to the manager and check it before use, because an advert may end after the manager
 * is gone.
 */
#include "game/ads/PogoAdManager.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/sdk/LocalRewardedVideo.h"
#include "engine/sdk/Sdks.h"
#include "engine/ui/Text.h"
#include "game/ads/AdCanvas.h"
#include "game/ads/RewardedVideoScreen.h"
#include "game/core/GameDataTarvo.h"
#include "game/levels/CoinsDisplayer.h"

namespace game {

namespace {
// Null when the engine has no Sdks module or the module holds no rewarded video; callers treat
// both alike.
engine::RewardedVideo* Service(const engine::Engine& e) {
    engine::Sdks* sdks = e.GetModule<engine::Sdks>();
    return sdks ? sdks->rewardedVideo.get() : nullptr;
}
}  // namespace

void PogoAdManager::Describe(engine::Schema<PogoAdManager>& s) {
    s.Field("AdCanvasPrefab", &PogoAdManager::AdCanvasPrefab);
    s.Field("placeholderPrefab", &PogoAdManager::placeholderPrefab);
    s.Field("coinsDisplayers", &PogoAdManager::coinsDisplayers);
    s.Operation("ShowAd", &PogoAdManager::ShowAd);
}

void PogoAdManager::Awake() {
    Instance = this;
    Initialize();
    InstallPlaceholder();
}

void PogoAdManager::OnDestroy() {
    // A manager that never installed a presenter leaves the service's current one untouched.
    if (!installedPresenter_) return;
    if (engine::Sdks* sdks = engine().GetModule<engine::Sdks>())
        if (sdks->localRewardedVideo) sdks->localRewardedVideo->SetPresenter(nullptr);
}

void PogoAdManager::Initialize() {
    engine::RewardedVideo* video = Service(engine());
    // A service that is already up is left alone, so a second manager does not initialise it
    // again.
    if (!video || video->IsInitialized()) return;
    // Brought up here, the first time a scene offers an advert: nothing earlier needs the service.
    try {
        // A failure is only logged and the scene carries on; ShowAd decides later by asking
        // IsReady.
        video->Initialize(GameDataTarvo::AdGameId, false);
    } catch (const std::exception& e) {
        engine::Log::Debug("Failed {}", e.what());
    }
}

void PogoAdManager::InstallPlaceholder() {
    engine::Sdks* sdks = engine().GetModule<engine::Sdks>();
    if (!sdks || !sdks->localRewardedVideo || !placeholderPrefab) return;
    engine::Ref<PogoAdManager> self = this;
    sdks->localRewardedVideo->SetPresenter(
        [self](const std::string& placement, engine::RewardedVideo::FinishCallback finish) {
            PogoAdManager* m = self.Get();
            // Each early exit below reports Failed, so the service gets an answer for the advert
            // it started.
            if (!m || !m->placeholderPrefab) {
                finish(engine::ShowResult::Failed);
                return;
            }
            engine::Object* screen = m->engine().Spawn(*m->placeholderPrefab, {0, 0, 0}, engine::Quat(1, 0, 0, 0));
            RewardedVideoScreen* video = screen ? screen->Get<RewardedVideoScreen>() : nullptr;
            if (!video) {
                engine::Log::Error("PogoAdManager.placeholderPrefab \"{}\" has no RewardedVideoScreen on its root",
                                   m->placeholderPrefab->name());
                // Without a RewardedVideoScreen the spawned object could neither count down nor
                // remove itself, so it is destroyed here.
                if (screen) m->engine().Destroy(*screen);
                finish(engine::ShowResult::Failed);
                return;
            }
            engine::Log::Debug("rewarded video: placeholder for '{}'", placement);
            // A placeholder removed mid-advert (scene change, shutdown) frees the service with Failed
            // but pays nothing and opens no screen: the scene it would open in is going away.
            auto abandon = [self, finish] {
                // The flag is up only during finish, so ShowAd's callback, when run from inside
                // that call, drops the result. The manager is looked up again afterwards, in case
                // the call destroyed it.
                if (PogoAdManager* owner = self.Get()) owner->abandoning_ = true;
                finish(engine::ShowResult::Failed);
                if (PogoAdManager* owner = self.Get()) owner->abandoning_ = false;
            };
            video->Begin(finish, abandon);
        });
    installedPresenter_ = true;
}

void PogoAdManager::ShowAd() {
    engine::Ref<PogoAdManager> self = this;
    engine::RewardedVideo::FinishCallback onFinish = [self](engine::ShowResult result) {
        PogoAdManager* m = self.Get();
        if (m && !m->abandoning_) m->HandleShowResult(result);
    };
    engine::RewardedVideo* video = Service(engine());
    // With no service or no video ready, the player still gets the failed result screen instead of
    // a dead button.
    if (video && video->IsReady(videoPlacementId))
        video->Show(videoPlacementId, onFinish);
    else
        HandleShowResult(engine::ShowResult::Failed);
}

int PogoAdManager::Reward(engine::ShowResult result) {
    switch (result) {
        case engine::ShowResult::Skipped: return adSkippedReward;
        case engine::ShowResult::Finished: return adWatchedReward;
        default: return 0;
    }
}

// Pays even when the result screen is missing or lacks its AdCanvas: the error is logged and the
// coins are still added. For example, Finished shows the completed panel, adds 5 coins and writes
// "+5 COINS"; Failed adds 0 and writes "+0 COINS".
void PogoAdManager::HandleShowResult(engine::ShowResult result) {
    AdCanvas* canvas = nullptr;
    if (AdCanvasPrefab) {
        if (engine::Object* screen = engine().Spawn(*AdCanvasPrefab, {0, 0, 0}, engine::Quat(1, 0, 0, 0)))
            canvas = screen->Get<AdCanvas>();
        if (!canvas)
            engine::Log::Error("{}: PogoAdManager.AdCanvasPrefab \"{}\" has no AdCanvas on its root", object().Path(),
                               AdCanvasPrefab->name());
    } else {
        engine::Log::Error("{}: PogoAdManager.AdCanvasPrefab is not set; the advert result has no screen", object().Path());
    }
    // Must come before the chosen panel is switched on, because Initialize hides all three.
    if (canvas) canvas->Initialize();

    engine::Ref<engine::Object> panel;
    if (canvas) {
        switch (result) {
            case engine::ShowResult::Failed: panel = canvas->failed; break;
            case engine::ShowResult::Skipped: panel = canvas->skipped; break;
            case engine::ShowResult::Finished: panel = canvas->completed; break;
            default: break;
        }
    }
    if (engine::Object* p = panel.Get()) p->SetActive(true);

    const int n = Reward(result);
    GameDataTarvo::AddPlayerCoins(n);
    if (canvas && canvas->coinText) canvas->coinText->text = "+" + std::to_string(n) + " COINS";
    // Comes after the coins are stored, so a label that reads the total finds the new one.
    for (auto& d : coinsDisplayers)
        if (d) d->Refresh();
}

}  // namespace game
