#pragma once
// Rewarded video adverts: shown on the player's request, with an outcome that decides the reward.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// How a rewarded video ended. The values are the ones the game stores and compares.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

/// "Failed", "Skipped", "Finished", or "ShowResult(n)" for any other value.
std::string ShowResultName(ShowResult result);

class RewardedVideo {
public:
    using FinishCallback = std::function<void(ShowResult)>;

    virtual ~RewardedVideo() = default;
    /// True once Initialize has been called successfully.
    virtual bool IsInitialized() const = 0;
    /// Brings up the service with the advert game id (a secret build setting; never logged).
    /// May throw std::runtime_error.
    virtual void Initialize(std::string_view gameId, bool testMode) = 0;
    /// True when the placement has an advert that Show can present now.
    virtual bool IsReady(std::string_view placement) const = 0;
    /// Presents the placement's advert. `onFinish` runs exactly once, on the main loop, with the outcome;
    /// it may run before Show returns (Failed at once when nothing can be shown).
    virtual void Show(std::string_view placement, FinishCallback onFinish) = 0;
};

}  // namespace engine
