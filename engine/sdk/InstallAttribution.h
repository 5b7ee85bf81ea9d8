#pragma once
// Install attribution: tells the attribution service that this install was launched.

#include <string_view>

namespace engine {

class InstallAttribution {
public:
    virtual ~InstallAttribution() = default;
    /// Sets the developer key (a secret build setting; never logged) and the app's bundle identifier.
    /// Called once at start-up, before Start. May throw std::runtime_error.
    virtual void Init(std::string_view developerKey, std::string_view appId) = 0;
    /// Starts tracking this launch. Throws std::logic_error before Init, or std::runtime_error.
    virtual void Start() = 0;
};

}  // namespace engine
