// Restarting a level with R: the frame that takes the key and reloads the scene, and the frames that
// follow, for the shipped level that builds the most objects. Run twice: without drawing (the reload's
// own work) and drawn on the software path at 1280x720, as a window without a GPU would, next to the
// same level's ordinary frames so a restart's extra cost shows apart from the cost of drawing.
// Targets: the restart frame at most 5 ms without drawing; no frame in the second after it longer than
// the render budget of one 60 Hz frame (16.7 ms).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/data/DataLoader.h"
#include "engine/render/RenderModule.h"
#include "engine/sdk/FakeSdks.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameComponents.h"
#include "game/core/GameDataTarvo.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.0f / 60.0f;
constexpr double kRestartBudgetMs = 5.0;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Game {
    explicit Game(bool draw) : store(SavePath()) {
        game::GameDataTarvo::UseStore(&store);
        game::GameDataTarvo::SetLevelsFinished(1);  // no tutorial over the level
        engine::RuntimeOptions o;
        o.dataDir = SPRINGLINE_SOURCE_DIR "/data";
        o.offscreenPicture = true;
        rt = std::make_unique<engine::Runtime>(o, game::RegisterGameComponents);
        rt->engine.AddModule<engine::Sdks>(std::move(engine::MakeFakeSdks().sdks));
        rt->render().SetMode(draw ? engine::RenderModule::Mode::EveryFrame : engine::RenderModule::Mode::ScreenshotsOnly);
        // The largest shipped level.
        size_t most = 0;
        for (const std::string& name : rt->loader().BuildList()) {
            if (name.rfind("Level", 0) != 0) continue;
            rt->engine.LoadSceneNow(name);
            if (rt->engine.objectCount() > most) {
                most = rt->engine.objectCount();
                level = name;
            }
        }
        rt->engine.LoadSceneNow(level);
        objects = most;
    }
    ~Game() {
        rt.reset();
        game::GameDataTarvo::UseStore(nullptr);
        std::filesystem::remove(SavePath());
    }
    static std::string SavePath() {
        return (std::filesystem::temp_directory_path() / ("springline-bench-restart-" + std::to_string(getpid()) + ".db")).string();
    }
    void Key(SDL_Keycode k) {
        SDL_Event e{};
        e.key.keysym.sym = k;
        e.type = SDL_KEYDOWN;
        rt->input().HandleEvent(e);
        e.type = SDL_KEYUP;
        rt->input().HandleEvent(e);
    }
    engine::KeyValueStore store;
    std::unique_ptr<engine::Runtime> rt;
    std::string level;
    size_t objects = 0;
};

struct Result {
    double restartMs = -1, worstAfterMs = -1, steadyMedianMs = -1;
};
Result gResults[2];
std::string gLevel;

void BM_RestartByKey(benchmark::State& state, bool draw) {
    Game g(draw);
    gLevel = g.level;
    double worstAfter = 0, restartSum = 0;
    int restarts = 0;
    std::vector<double> steady;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 30; ++i) {  // half a second into the run
            const auto f0 = Clock::now();
            g.rt->engine.Frame(kDt);
            if (i >= 10) steady.push_back(Ms(Clock::now() - f0));
        }
        g.Key(SDLK_r);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        g.rt->engine.Frame(kDt);  // takes R, reloads at the frame's end
        restartSum += Ms(Clock::now() - t0);
        ++restarts;
        state.PauseTiming();
        for (int i = 0; i < 60; ++i) {
            const auto f0 = Clock::now();
            g.rt->engine.Frame(kDt);
            worstAfter = std::max(worstAfter, Ms(Clock::now() - f0));
        }
        state.ResumeTiming();
    }
    std::sort(steady.begin(), steady.end());
    Result& r = gResults[draw ? 1 : 0];
    r.restartMs = restartSum / std::max(1, restarts);
    r.worstAfterMs = worstAfter;
    r.steadyMedianMs = steady.empty() ? 0 : steady[steady.size() / 2];
    state.counters["objects"] = static_cast<double>(g.objects);
    state.counters["worstFrameAfterMs"] = worstAfter;
    state.counters["ordinaryFrameMs"] = r.steadyMedianMs;
}
BENCHMARK_CAPTURE(BM_RestartByKey, Undrawn, false)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_RestartByKey, Drawn, true)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    const Result& bare = gResults[0];
    const Result& drawn = gResults[1];
    if (bare.restartMs >= 0)
        std::printf("restart of %s by R, without drawing: %.2f ms (target: at most %.0f ms) %s\n", gLevel.c_str(), bare.restartMs,
                    kRestartBudgetMs, bare.restartMs <= kRestartBudgetMs ? "OK" : "TOO SLOW");
    if (drawn.restartMs >= 0)
        std::printf("drawn in software: restart frame %.2f ms, ordinary frame %.2f ms, slowest frame in the second after %.2f ms "
                    "(budget %.1f ms) %s\n",
                    drawn.restartMs, drawn.steadyMedianMs, drawn.worstAfterMs, kFrameBudgetMs,
                    drawn.worstAfterMs <= kFrameBudgetMs ? "OK" : "TOO SLOW");
    benchmark::Shutdown();
    return 0;
}
