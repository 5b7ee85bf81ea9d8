/*
 * Writes app events to the shared event log once Init has run; Init completes before it returns,
 * and events sent earlier are dropped rather than queued.
 */
#include "engine/sdk/LocalSocialNetwork.h"

#include "engine/core/Log.h"

namespace engine {

LocalSocialNetwork::LocalSocialNetwork(std::shared_ptr<EventLog> events) : events_(std::move(events)) {}

void LocalSocialNetwork::Init(std::function<void()> onComplete) {
    // A repeated Init records nothing new but still runs its onComplete.
    if (!initialized_) events_->Record("social", "init");
    // Set before the callback, so onComplete can already send events.
    initialized_ = true;
    if (onComplete) onComplete();
}

void LocalSocialNetwork::ActivateApp() {
    if (!initialized_) {
        Log::Warning("social network: app activation before initialisation; dropped");
        return;
    }
    events_->Record("social", "activate_app");
}

void LocalSocialNetwork::LogAppEvent(std::string_view name, float valueToSum) {
    if (!initialized_) {
        Log::Warning("social network: app event '{}' before initialisation; dropped", name);
        return;
    }
    events_->Record("social", "app_event", {{"name", name}, {"valueToSum", valueToSum}});
}

}  // namespace engine
