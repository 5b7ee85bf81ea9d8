#pragma once
// The social network: app activation at start-up and app events such as a level achieved.

#include <functional>
#include <string_view>

namespace engine {

class SocialNetwork {
public:
    virtual ~SocialNetwork() = default;
    /// True once initialisation has succeeded.
    virtual bool IsInitialized() const = 0;
    /// Starts initialisation. `onComplete` runs once on the main loop when it has finished, whether or
    /// not it succeeded (ask IsInitialized then); it may run before Init returns. May throw.
    virtual void Init(std::function<void()> onComplete) = 0;
    /// Sends the app-activation event. Dropped, with a logged warning, before initialisation.
    virtual void ActivateApp() = 0;
    /// Sends the app event `name` with a value to sum. Dropped, with a warning, before initialisation.
    virtual void LogAppEvent(std::string_view name, float valueToSum) = 0;
};

}  // namespace engine
