// The UI's share of a main menu frame, headless: the UI module's work at the start of a frame (layout
// of every canvas, touches, focus scopes and keys) with nothing on screen changing, and the whole
// frame beside it. Target: the UI's share under 10 microseconds; no heap allocation per frame.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "AllocationCounter.h"
#include "engine/Runtime.h"
#include "engine/sdk/FakeSdks.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiModule.h"
#include "game/GameComponents.h"
#include "game/core/GameDataTarvo.h"

namespace {

struct Menu {
    std::string save = (std::filesystem::temp_directory_path() / ("springline-bench-ui-" + std::to_string(getpid()) + ".db")).string();
    engine::KeyValueStore store{save};
    engine::Runtime rt{Options(), game::RegisterGameComponents};

    static engine::RuntimeOptions Options() {
        engine::RuntimeOptions o;
        o.dataDir = std::string(SPRINGLINE_SOURCE_DIR) + "/data";
        return o;
    }
    Menu() {
        game::GameDataTarvo::UseStore(&store);
        rt.engine.AddModule<engine::Sdks>(std::move(engine::MakeFakeSdks().sdks));
        rt.engine.LoadSceneNow("MainMenu");
        // Past the opening animations and the first layouts.
        for (int i = 0; i < 600; ++i) rt.engine.Frame(1.0f / 60);
    }
    // Layouts computed so far over every canvas of the scene.
    uint64_t Layouts() const {
        uint64_t n = 0;
        for (engine::Object* r : rt.engine.roots())
            for (engine::Canvas* c : r->GetAllInChildren<engine::Canvas>(true)) n += c->layoutCount();
        return n;
    }
    ~Menu() {
        game::GameDataTarvo::UseStore(nullptr);
        std::filesystem::remove(save);
    }
};

void BM_MainMenuUi(benchmark::State& state) {
    Menu m;
    const long a0 = bench::allocations.load();
    const uint64_t l0 = m.Layouts(), v0 = m.rt.engine.structureVersion();
    long frames = 0;
    for (auto _ : state) {
        m.rt.ui().OnFrameStart(m.rt.engine);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(bench::allocations.load() - a0) / double(frames);
    state.counters["layouts_per_frame"] = double(m.Layouts() - l0) / double(frames);
    state.counters["hierarchy_changes"] = double(m.rt.engine.structureVersion() - v0);
}
BENCHMARK(BM_MainMenuUi)->Unit(benchmark::kMicrosecond);

void BM_MainMenuFrame(benchmark::State& state) {
    Menu m;
    const long a0 = bench::allocations.load();
    const uint64_t l0 = m.Layouts();
    long frames = 0;
    for (auto _ : state) {
        m.rt.engine.Frame(1.0f / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(bench::allocations.load() - a0) / double(frames);
    state.counters["layouts_per_frame"] = double(m.Layouts() - l0) / double(frames);
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
