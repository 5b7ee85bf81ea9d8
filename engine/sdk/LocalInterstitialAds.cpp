/*
 * Writes one init event to the shared event log per Initialize call; no state is kept, so a
 * repeated call records again.
 */
#include "engine/sdk/LocalInterstitialAds.h"

namespace engine {

LocalInterstitialAds::LocalInterstitialAds(std::shared_ptr<EventLog> events) : events_(std::move(events)) {}

void LocalInterstitialAds::Initialize() { events_->Record("interstitial", "init"); }

}  // namespace engine
