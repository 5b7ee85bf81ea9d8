#pragma once
// A headless game for tests: the real runtime (registry, physics, audio, rendering without a display),
// a fresh save file in a temporary folder, fake outside services and a capture of the log.

#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/sdk/FakeSdks.h"
#include "engine/store/KeyValueStore.h"

namespace test {

class GameWorld {
public:
    /// `dataDir` defaults to the shipped data/; touches come from `input` (set by code by default,
    /// through runtime().input().SetContacts). Fake services are configured through `fakes` before the
    /// first scene loads (Start).
    explicit GameWorld(std::string dataDir = "", engine::InputModule::Options input = {});
    ~GameWorld();

    /// Loads a scene by name now (throws on bad data).
    void Load(const std::string& scene);
    /// Runs whole frames of `dt` seconds.
    void Frames(int count, float dt = 1.0f / 60.0f);
    void Seconds(float seconds, float dt = 1.0f / 60.0f);

    /// Log lines written since the world was made, "level: message".
    const std::vector<std::string>& log() const { return log_; }
    bool Logged(std::string_view fragment) const;

    engine::KeyValueStore& store() { return *store_; }
    engine::Engine& engine() { return runtime_->engine; }
    engine::Runtime& runtime() { return *runtime_; }
    engine::FakeSdks fakes;

private:
    std::string dir_;
    std::unique_ptr<engine::KeyValueStore> store_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::vector<std::string> log_;
    int sink_ = 0;
    bool sdksAdded_ = false;
};

}  // namespace test
