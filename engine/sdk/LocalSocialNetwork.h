#pragma once
// The social network without a service: initialisation succeeds at once and app events are written to
// the local event log.

#include <memory>

#include "engine/sdk/EventLog.h"
#include "engine/sdk/SocialNetwork.h"

namespace engine {

class LocalSocialNetwork : public SocialNetwork {
public:
    /// Writes its events to `events` (shared with the other local services).
    explicit LocalSocialNetwork(std::shared_ptr<EventLog> events);
    bool IsInitialized() const override { return initialized_; }
    /// Succeeds and calls `onComplete` before returning.
    void Init(std::function<void()> onComplete) override;
    void ActivateApp() override;
    void LogAppEvent(std::string_view name, float valueToSum) override;

private:
    std::shared_ptr<EventLog> events_;
    bool initialized_ = false;
};

}  // namespace engine
