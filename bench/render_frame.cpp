// Software-rendered frame cost of the sandbox scene (every renderer, each UI control, particles, a light,
// a fog background) at 1280x720 on one core, with the HUD clock text changing every frame.
// Targets: median at most 2.5 ms and 95th percentile at most 4 ms per frame; no heap allocation per
// frame in steady state (C++ allocations and SDL's own, counted separately).

#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "AllocationCounter.h"
#include "engine/Runtime.h"
#include "engine/data/DataLoader.h"
#include "engine/render/RenderModule.h"
#include "engine/input/InputScript.h"
#include "engine/sdk/FakeSdks.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "game/GameComponents.h"
#include "game/core/GameDataTarvo.h"

namespace {

std::atomic<long> sdlAllocations{0};
SDL_malloc_func realMalloc;
SDL_calloc_func realCalloc;
SDL_realloc_func realRealloc;
SDL_free_func realFree;

void CountSdlAllocations() {
    static bool done = false;
    if (done) return;
    done = true;
    SDL_GetMemoryFunctions(&realMalloc, &realCalloc, &realRealloc, &realFree);
    SDL_SetMemoryFunctions([](size_t n) { ++sdlAllocations; return realMalloc(n); },
                           [](size_t a, size_t b) { ++sdlAllocations; return realCalloc(a, b); },
                           [](void* p, size_t n) { ++sdlAllocations; return realRealloc(p, n); }, [](void* p) { realFree(p); });
}

// The level clock as the HUD shows it: new text every frame.
struct Clock : engine::Component {
    engine::Text* label = nullptr;
    char buffer[32] = {};
    void Update() override {
        const float t = engine().time.time + 12.345f;
        const int m = static_cast<int>(t) / 60, s = static_cast<int>(t) % 60, ms = static_cast<int>((t - static_cast<int>(t)) * 1000);
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%03d", m, s, ms);
        label->text = buffer;  // nine characters: within the string's own buffer
    }
};

struct Sandbox {
    engine::Runtime rt{Options()};
    engine::Engine& engine = rt.engine;
    engine::RenderModule* render = &rt.render();

    static engine::RuntimeOptions Options() {
        engine::RuntimeOptions o;
        o.dataDir = std::string(SPRINGLINE_SOURCE_DIR) + "/data";
        o.offscreenPicture = true;
        return o;
    }

    Sandbox() {
        render->SetMode(engine::RenderModule::Mode::EveryFrame);
        rt.loader().SetBuildList({"Sandbox"});
        engine.LoadSceneNow("Sandbox");
        engine::Object* time = engine.Find("Canvas")->FindChild("LevelPanel/Time");
        engine.CreateObject("Clock").Add<Clock>().label = time->Get<engine::Text>();
        // Past start-up, capacity growth, the first glyphs, and the software path's baked copies of
        // steady rectangles (every clock digit has shown for a second by 12 s).
        for (int i = 0; i < 720; ++i) engine.Frame(1.0f / 60);
    }
};

void PinToOneCore() {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(sched_getcpu(), &set);
    sched_setaffinity(0, sizeof set, &set);
}

void Report(benchmark::State& state, std::vector<double>& ms, long allocs, long sdlAllocs, long frames, const engine::RenderModule& r) {
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    state.counters["max_ms"] = ms.back();
    state.counters["allocs_per_frame"] = double(allocs) / double(frames);
    state.counters["sdl_allocs_per_frame"] = double(sdlAllocs) / double(frames);
    state.counters["draw_calls"] = r.lastFrameStats().drawCalls;
    state.counters["vertices"] = r.lastFrameStats().vertices;
}

// One whole frame: input, UI layout and events, updates, particles, drawing and presenting.
void BM_SandboxFrame(benchmark::State& state) {
    PinToOneCore();
    CountSdlAllocations();
    Sandbox s;
    std::vector<double> ms;
    ms.reserve(4096);
    const long a0 = bench::allocations.load(), s0 = sdlAllocations.load();
    long frames = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        s.engine.Frame(1.0f / 60);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        ++frames;
    }
    Report(state, ms, bench::allocations.load() - a0, sdlAllocations.load() - s0, frames, *s.render);
}
BENCHMARK(BM_SandboxFrame)->Unit(benchmark::kMillisecond)->Iterations(1200);

// Drawing alone (the simulation runs outside the timed part).
void BM_SandboxDrawOnly(benchmark::State& state) {
    PinToOneCore();
    CountSdlAllocations();
    Sandbox s;
    s.render->SetMode(engine::RenderModule::Mode::ScreenshotsOnly);
    std::vector<double> ms;
    ms.reserve(4096);
    long allocs = 0, sdlAllocs = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.engine.Frame(1.0f / 60);
        state.ResumeTiming();
        const long a = bench::allocations.load(), sa = sdlAllocations.load();
        auto t0 = std::chrono::steady_clock::now();
        s.render->RenderFrame(s.engine);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        allocs += bench::allocations.load() - a;
        sdlAllocs += sdlAllocations.load() - sa;
        ++frames;
    }
    Report(state, ms, allocs, sdlAllocs, frames, *s.render);
}
BENCHMARK(BM_SandboxDrawOnly)->Unit(benchmark::kMillisecond)->Iterations(1200);

// A shipped level drawn at a busy moment of its proof: the rider mid-ride with the chapter's backdrop,
// tracks, objects and HUD in view. The proof is played up to `at` seconds, then each timed frame draws
// while the ride goes on.
void BM_LevelDraw(benchmark::State& state, const char* level, float at) {
    PinToOneCore();
    const std::string data = std::string(SPRINGLINE_SOURCE_DIR) + "/data";
    const std::string save = (std::filesystem::temp_directory_path() / ("springline-bench-draw-" + std::to_string(getpid()) + ".db")).string();
    engine::KeyValueStore store(save);
    game::GameDataTarvo::UseStore(&store);
    {
        engine::RuntimeOptions o;
        o.dataDir = data;
        o.offscreenPicture = true;
        o.input.source = engine::InputModule::Source::Script;
        o.input.script = engine::InputScript::Load(data + "/proofs/" + level + ".txt");
        engine::Runtime rt(o, game::RegisterGameComponents);
        rt.engine.AddModule<engine::Sdks>(std::move(engine::MakeFakeSdks().sdks));
        rt.render().SetMode(engine::RenderModule::Mode::ScreenshotsOnly);
        rt.engine.LoadSceneNow(level);
        for (int i = 0; i < static_cast<int>(at * 60); ++i) rt.engine.Frame(1.0f / 60);
        std::vector<double> ms;
        long frames = 0;
        for (auto _ : state) {
            state.PauseTiming();
            rt.engine.Frame(1.0f / 60);
            state.ResumeTiming();
            auto t0 = std::chrono::steady_clock::now();
            rt.render().RenderFrame(rt.engine);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            ++frames;
        }
        Report(state, ms, 0, 0, frames, rt.render());
    }
    game::GameDataTarvo::UseStore(nullptr);
    std::filesystem::remove(save);
}
BENCHMARK_CAPTURE(BM_LevelDraw, Level8, "Level8", 20.0f)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK_CAPTURE(BM_LevelDraw, Level11, "Level11", 12.0f)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK_CAPTURE(BM_LevelDraw, Level20, "Level20", 30.0f)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
