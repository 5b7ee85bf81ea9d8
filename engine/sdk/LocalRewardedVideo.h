#pragma once
// Rewarded video without an advert service. What the player sees is a placeholder drawn by the user
// interface, which installs itself as the presenter; with no presenter, or in an offline build, every
// Show ends Failed at once and says why in the log. Outcomes go to the local event log.

#include <functional>
#include <memory>
#include <string>

#include "engine/sdk/EventLog.h"
#include "engine/sdk/RewardedVideo.h"

namespace engine {

class LocalRewardedVideo : public RewardedVideo {
public:
    /// Shows the placeholder for `placement` and calls `finish` once, on the main loop, with the
    /// player's outcome (later calls are ignored).
    using Presenter = std::function<void(const std::string& placement, FinishCallback finish)>;

    /// Writes its events to `events`. `offline`: the build has no advert service, nothing is ever ready.
    LocalRewardedVideo(std::shared_ptr<EventLog> events, bool offline);

    /// Installs (or, when empty, removes) the placeholder presenter. Callable at any time.
    void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
    bool hasPresenter() const { return bool(presenter_); }
    bool offline() const { return offline_; }

    bool IsInitialized() const override { return initialized_; }
    /// Records the test-mode flag; the game id is only checked for presence and never kept.
    void Initialize(std::string_view gameId, bool testMode) override;
    /// Initialised, online, a presenter installed and no advert already showing.
    bool IsReady(std::string_view placement) const override;
    void Show(std::string_view placement, FinishCallback onFinish) override;

private:
    // Shared with the finish callback handed to the presenter, which may outlive this object.
    struct Showing {
        bool active = false;
    };
    /// Why Show cannot present now, or nullptr when it can.
    const char* Unavailable() const;

    std::shared_ptr<EventLog> events_;
    std::shared_ptr<Showing> showing_ = std::make_shared<Showing>();
    Presenter presenter_;
    bool offline_;
    bool initialized_ = false;
};

}  // namespace engine
