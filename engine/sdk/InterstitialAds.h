#pragma once
// Interstitial adverts: the game only initialises the service and never shows one.

namespace engine {

class InterstitialAds {
public:
    virtual ~InterstitialAds() = default;
    /// Brings up the service; called once at start-up. May throw std::runtime_error.
    virtual void Initialize() = 0;
};

}  // namespace engine
