#pragma once
// Interstitial adverts without a service: initialisation is written to the local event log.

#include <memory>

#include "engine/sdk/EventLog.h"
#include "engine/sdk/InterstitialAds.h"

namespace engine {

class LocalInterstitialAds : public InterstitialAds {
public:
    /// Writes its events to `events` (shared with the other local services).
    explicit LocalInterstitialAds(std::shared_ptr<EventLog> events);
    void Initialize() override;

private:
    std::shared_ptr<EventLog> events_;
};

}  // namespace engine
