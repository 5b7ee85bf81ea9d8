/*
 * Builds a runtime around a private temporary folder and takes it down in reverse order. The log
 * sink and the save store are in place before the runtime is made and outlive it, so its start and
 * shutdown can use both. Scenes come in through Load, and time passes only through Frames, which
 * Seconds also uses.
 */
#include "tests/support/GameWorld.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "game/GameComponents.h"
#include "game/core/GameDataTarvo.h"

namespace test {
namespace {
// Together with the process id, keeps the folders of worlds alive at the same time apart.
std::atomic<int> gWorlds{0};
}

GameWorld::GameWorld(std::string dataDir, engine::InputModule::Options input) : fakes(engine::MakeFakeSdks()) {
    if (dataDir.empty()) dataDir = std::string(SPRINGLINE_SOURCE_DIR) + "/data";
    dir_ = (std::filesystem::temp_directory_path() /
            ("springline-world-" + std::to_string(::getpid()) + "-" + std::to_string(gWorlds++)))
               .string();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    sink_ = engine::Log::AddSink([this](engine::Log::Level level, std::string_view m) {
        static const char* names[] = {"debug", "info", "warning", "error"};
        log_.push_back(std::string(names[static_cast<int>(level)]) + ": " + std::string(m));
    });
    store_ = std::make_unique<engine::KeyValueStore>(dir_ + "/save.db");
    game::GameDataTarvo::UseStore(store_.get());
    engine::RuntimeOptions o;
    o.dataDir = dataDir;
    o.headless = true;
    o.input = std::move(input);
    runtime_ = std::make_unique<engine::Runtime>(o, game::RegisterGameComponents);
}

GameWorld::~GameWorld() {
    runtime_.reset();
    // A world made to replace this one may already have put its own store in place: leave that one.
    if (game::GameDataTarvo::store() == store_.get()) game::GameDataTarvo::UseStore(nullptr);
    store_.reset();
    engine::Log::RemoveSink(sink_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void GameWorld::Load(const std::string& scene) {
    // The fakes are moved into the engine on the first load, so later loads must not add them
    // again.
    if (!sdksAdded_) {
        runtime_->engine.AddModule<engine::Sdks>(std::move(fakes.sdks));
        sdksAdded_ = true;
    }
    runtime_->engine.LoadSceneNow(scene);
}

void GameWorld::Frames(int count, float dt) {
    for (int i = 0; i < count; ++i) runtime_->engine.Frame(dt);
}

// Adding a half rounds to the nearest frame: 1.2 s at 1/32 is 38.4, which becomes 38.9 and is cut
// to 38.
void GameWorld::Seconds(float seconds, float dt) { Frames(static_cast<int>(seconds / dt + 0.5f), dt); }

bool GameWorld::Logged(std::string_view fragment) const {
    for (const auto& l : log_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace test
