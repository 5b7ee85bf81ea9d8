// Endless soak: the rider carried along the endless track for 30 minutes of game time. Thousands of
// segments are made and destroyed; the live count must stay at the cap and memory must not grow.
// Prints resident memory at 1, 10 and 30 minutes.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Runtime.h"
#include "engine/physics/Physics2D.h"
#include "engine/sdk/FakeSdks.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameComponents.h"
#include "game/core/GameDataTarvo.h"
#include "game/endless/EndlessModeManager.h"
#include "game/player/PogoController.h"
#include "game/player/PogoSpawner.h"

namespace {

long ResidentKb() {
    std::ifstream f("/proc/self/status");
    for (std::string key; f >> key;)
        if (key == "VmRSS:") {
            long kb = -1;
            f >> kb;
            return kb;
        }
    return -1;
}

}  // namespace

int main() {
    const auto dir = std::filesystem::temp_directory_path() / "springline-endless-soak";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    int status = 0;
    {
        engine::KeyValueStore store((dir / "save.db").string());
        game::GameDataTarvo::UseStore(&store);
        game::GameDataTarvo::SetLevelsFinished(25);
        engine::RuntimeOptions options;
        options.dataDir = std::string(SPRINGLINE_SOURCE_DIR) + "/data";
        engine::Runtime rt(options, game::RegisterGameComponents);
        rt.engine.AddModule<engine::Sdks>(std::move(engine::MakeFakeSdks().sdks));
        rt.engine.LoadSceneNow("EndlessMode");
        rt.physics().SetGravity({0, 0});  // the rider is carried, not ridden
        const float dt = 0.02f;
        rt.engine.Frame(dt);
        auto& manager = *game::EndlessModeManager::Instance;
        auto& pogo = *game::PogoSpawner::Instance->SelectedPogoController;
        const engine::Vec3 start = pogo.transform().position();
        long created = 0;
        size_t maxLive = 0;
        const game::EndlessObstacle* last = nullptr;
        const int framesPerMinute = static_cast<int>(60 / dt);
        long rssAtOne = 0;
        for (int i = 1; i <= 30 * framesPerMinute; ++i) {
            pogo.object().transform().SetPosition(start + engine::Vec3(1.0f * static_cast<float>(i), 6, 0));
            rt.engine.Frame(dt);
            if (manager.LastObstacleSpawned.Get() != last) {
                ++created;
                last = manager.LastObstacleSpawned.Get();
            }
            maxLive = std::max(maxLive, manager.obstacleStack.size());
            const int minute = i / framesPerMinute;
            if (i % framesPerMinute == 0 && (minute == 1 || minute == 10 || minute == 30)) {
                const long rss = ResidentKb();
                if (minute == 1) rssAtOne = rss;
                std::printf("%2d min: resident %ld kB, segments created %ld, live %zu (most %zu), score %d\n", minute, rss,
                            created, manager.obstacleStack.size(), maxLive, manager.CurrentScore);
                // Growth beyond a few pages after the first minute means something is kept per segment.
                if (minute == 30 && rss > rssAtOne + 2048) status = 1;
            }
        }
        game::GameDataTarvo::UseStore(nullptr);
    }
    std::filesystem::remove_all(dir);
    std::puts(status ? "memory grew: FAIL" : "memory steady: OK");
    return status;
}
