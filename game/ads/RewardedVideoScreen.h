#pragma once
// The local rewarded video's placeholder advert: a full-screen screen that counts down `duration`
// seconds of real time (it runs over a frozen game too). Waiting it out reports Finished, the skip
// button reports Skipped; either way the screen then removes itself. Removed any other way (a scene
// change, shutdown) it calls its abandon callback instead, which frees the service without a reward.
//
// Data keys (defaults): duration (5 s), countdownText (label with the seconds left; none).
// Operation: Skip (bind the skip button to it).

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/sdk/RewardedVideo.h"

namespace engine {
class Text;
template <class C> class Schema;
}  // namespace engine

namespace game {

class RewardedVideoScreen : public engine::Component {
public:
    /// Real seconds the placeholder plays before it counts as watched.
    float duration = 5;
    /// Shows the whole seconds left.
    engine::Ref<engine::Text> countdownText;
    /// Real seconds played so far.
    float elapsed = 0;

    static void Describe(engine::Schema<RewardedVideoScreen>& s);

    /// Starts the countdown; `finish` is called once with the outcome, or `abandon` when the screen is
    /// removed before the advert ended.
    void Begin(engine::RewardedVideo::FinishCallback finish, std::function<void()> abandon);
    /// Ends the advert as skipped.
    void Skip();
    void Update() override;
    void OnDestroy() override;

private:
    void End(engine::ShowResult result);
    void ShowCountdown();
    engine::RewardedVideo::FinishCallback finish_;
    std::function<void()> abandon_;
};

}  // namespace game
