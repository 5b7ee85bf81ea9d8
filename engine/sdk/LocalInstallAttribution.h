#pragma once
// Install attribution without a service: the launch is written to the local event log.

#include <memory>

#include "engine/sdk/EventLog.h"
#include "engine/sdk/InstallAttribution.h"

namespace engine {

class LocalInstallAttribution : public InstallAttribution {
public:
    /// Writes its events to `events` (shared with the other local services).
    explicit LocalInstallAttribution(std::shared_ptr<EventLog> events);
    /// Records the app id; the key is only checked for presence and never kept.
    void Init(std::string_view developerKey, std::string_view appId) override;
    /// Records the launch. Throws std::logic_error before Init.
    void Start() override;

private:
    std::shared_ptr<EventLog> events_;
    bool initialized_ = false;
};

}  // namespace engine
