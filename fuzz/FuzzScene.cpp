// Scene text to built, live objects in a headless game, run for a few frames, then removed.
//
// The input is a scene document, optionally followed by template documents, each after a line
// "#template NAME". The shipped templates are there too, so a scene may use them.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Runtime.h"
#include "engine/data/DataLoader.h"
#include "engine/sdk/Sdks.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameComponents.h"
#include "game/core/GameDataTarvo.h"

namespace {

struct World {
    std::string dir;
    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<engine::Runtime> runtime;

    World() {
        // Every bad input logs; errors alone would flood the fuzzer's output.
        engine::Log::SetConsoleLevel(static_cast<engine::Log::Level>(static_cast<int>(engine::Log::Level::Error) + 1));
        namespace fs = std::filesystem;
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        dir = (base / ("springline-fuzz-scene-" + std::to_string(getpid()))).string();
        fs::remove_all(dir);
        fs::create_directories(dir);
        store = std::make_unique<engine::KeyValueStore>(dir + "/save.db");
        game::GameDataTarvo::UseStore(store.get());
        engine::RuntimeOptions o;
        o.dataDir = std::string(SPRINGLINE_SOURCE_DIR) + "/data";
        o.headless = true;
        runtime = std::make_unique<engine::Runtime>(o, game::RegisterGameComponents);
        engine::LocalSdkSettings sdk;
        sdk.eventLogPath = dir + "/events.jsonl";
        sdk.offline = true;
        runtime->engine.AddModule<engine::Sdks>(engine::MakeLocalSdks(sdk));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    engine::Engine& engine = world.runtime->engine;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kMark = "\n#template ";

    // A loader of its own per input, so templates of one input never meet the next.
    engine::DataLoader loader(world.runtime->loader().dataDir(), world.runtime->registry, world.runtime->assets);
    size_t at = text.find(kMark);
    const std::string_view scene = text.substr(0, at);
    std::vector<engine::Object*> roots;
    try {
        while (at != std::string_view::npos) {
            const size_t nameStart = at + kMark.size();
            const size_t lineEnd = text.find('\n', nameStart);
            const size_t next = lineEnd == std::string_view::npos ? lineEnd : text.find(kMark, lineEnd);
            const std::string name(text.substr(nameStart, lineEnd - nameStart));
            const std::string_view body = lineEnd == std::string_view::npos ? "" : text.substr(lineEnd, next - lineEnd);
            if (!name.empty()) loader.AddTemplate(name, body);
            at = next;
        }
        roots = loader.BuildFromString(engine, scene, "fuzz.json");
    } catch (const engine::DataError&) {
        return 0;
    }
    for (engine::Object* r : roots) engine.Activate(*r);
    for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60.0f);
    const std::vector<engine::Object*> left = engine.roots();
    for (engine::Object* r : left) engine.DestroyImmediate(*r);
    engine.FlushDestroyed();
    return 0;
}
