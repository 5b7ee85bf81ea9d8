/*
 * Plays the placeholder advert as a countdown. Begin stores the two callbacks, Update counts up to
 * the duration, and End or OnDestroy reports how it went. A set finish_ marks an advert in
 * progress.
 */
#include "game/ads/RewardedVideoScreen.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/ui/Text.h"

namespace game {

void RewardedVideoScreen::Describe(engine::Schema<RewardedVideoScreen>& s) {
    s.Field("duration", &RewardedVideoScreen::duration);
    s.Field("countdownText", &RewardedVideoScreen::countdownText);
    s.Field("elapsed", &RewardedVideoScreen::elapsed);
    s.Operation("Skip", &RewardedVideoScreen::Skip);
}

void RewardedVideoScreen::Begin(engine::RewardedVideo::FinishCallback finish, std::function<void()> abandon) {
    finish_ = std::move(finish);
    abandon_ = std::move(abandon);
    elapsed = 0;
    ShowCountdown();
}

void RewardedVideoScreen::ShowCountdown() {
    if (!countdownText) return;
    const float left = duration - elapsed;
    // Rounded up, so a 5-second advert starts at 5, still shows 1 with 0.2 seconds left, and
    // reaches 0 only when time is out.
    countdownText->text = std::to_string(static_cast<int>(std::ceil(left > 0 ? left : 0)));
}

void RewardedVideoScreen::Update() {
    if (!finish_) return;
    // Real time: the advert plays on even when it was opened over a frozen game.
    elapsed += engine().time.unscaledDeltaTime;
    ShowCountdown();
    if (elapsed >= duration) End(engine::ShowResult::Finished);
}

void RewardedVideoScreen::Skip() { End(engine::ShowResult::Skipped); }

void RewardedVideoScreen::End(engine::ShowResult result) {
    // Emptied before anything else, so neither a second Skip nor the OnDestroy that follows
    // Destroy can report again.
    auto finish = std::exchange(finish_, nullptr);
    abandon_ = nullptr;
    if (!finish) return;
    engine().Destroy(object());
    finish(result);
}

void RewardedVideoScreen::OnDestroy() {
    if (!std::exchange(finish_, nullptr)) return;
    if (auto abandon = std::exchange(abandon_, nullptr)) abandon();
}

}  // namespace game
