/*
 * Turns attribution calls into event log entries: Init records the app id and whether a key was
 * given, then opens the gate that Start checks.
 */
#include "engine/sdk/LocalInstallAttribution.h"

#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {

LocalInstallAttribution::LocalInstallAttribution(std::shared_ptr<EventLog> events) : events_(std::move(events)) {}

void LocalInstallAttribution::Init(std::string_view developerKey, std::string_view appId) {
    if (developerKey.empty()) Log::Warning("install attribution: no developer key in this build's settings");
    events_->Record("attribution", "init", {{"appId", appId}, {"developerKeySet", !developerKey.empty()}});
    // Set last, so if Record throws, Start still refuses to run.
    initialized_ = true;
}

void LocalInstallAttribution::Start() {
    if (!initialized_) throw std::logic_error("install attribution started before Init");
    events_->Record("attribution", "start");
}

}  // namespace engine
