/*
 * Runs one rewarded video at a time through a replaceable presenter and logs how each ended. Show
 * asks Unavailable first; a refusal reports Failed at once, otherwise the presenter receives a
 * finish callback that frees the slot, records the outcome and tells the caller.
 */
#include "engine/sdk/LocalRewardedVideo.h"

#include <exception>

#include "engine/core/Log.h"

namespace engine {

LocalRewardedVideo::LocalRewardedVideo(std::shared_ptr<EventLog> events, bool offline)
    : events_(std::move(events)), offline_(offline) {}

void LocalRewardedVideo::Initialize(std::string_view gameId, bool testMode) {
    if (gameId.empty()) Log::Warning("rewarded video: no advert game id in this build's settings");
    events_->Record("rewardedVideo", "init", {{"testMode", testMode}, {"offline", offline_}});
    initialized_ = true;
}

// The order of the checks decides which reason is reported: an offline build without a presenter
// says offline.
const char* LocalRewardedVideo::Unavailable() const {
    if (!initialized_) return "not initialised";
    if (offline_) return "this is an offline build";
    if (!presenter_) return "no advert presenter is installed";
    if (showing_->active) return "an advert is already showing";
    return nullptr;
}

bool LocalRewardedVideo::IsReady(std::string_view) const { return Unavailable() == nullptr; }

void LocalRewardedVideo::Show(std::string_view placement, FinishCallback onFinish) {
    if (const char* why = Unavailable()) {
        Log::Info("rewarded video: cannot show '{}' ({}); reporting Failed", placement, why);
        events_->Record("rewardedVideo", "show", {{"placement", placement}, {"result", "Failed"}, {"reason", why}});
        if (onFinish) onFinish(ShowResult::Failed);
        return;
    }
    showing_->active = true;
    // Copies of the finish callback share this one flag through the pointer, so a second call on
    // any copy is ignored.
    auto done = std::make_shared<bool>(false);
    FinishCallback finish = [events = events_, showing = showing_, done, name = std::string(placement),
                             onFinish](ShowResult result) {
        if (*done) {
            Log::Warning("rewarded video: '{}' reported a second outcome ({}); ignored", name, ShowResultName(result));
            return;
        }
        *done = true;
        // Cleared before onFinish runs, so that callback can itself start the next Show.
        showing->active = false;
        events->Record("rewardedVideo", "show", {{"placement", name}, {"result", ShowResultName(result)}});
        if (onFinish) onFinish(result);
    };
    try {
        presenter_(std::string(placement), finish);
    } catch (const std::exception& e) {
        Log::Error("rewarded video: the presenter failed for '{}': {}{}", placement, e.what(),
                   *done ? "" : "; reporting Failed");
        // A presenter that finished and then threw has already reported its outcome, so Failed is
        // sent only while done is still false.
        if (!*done) finish(ShowResult::Failed);
    }
}

}  // namespace engine
