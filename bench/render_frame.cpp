// Software-rendered frame cost at 1280x720 on one core: the sandbox scene (every renderer, each UI
// control, particles, a light, a fog background) with the HUD clock text changing every frame, and every
// shipped level ridden through its proof and the main menu, closing with a table of them all.
// Targets: median at most 2.5 ms and 95th percentile at most 4 ms per frame; no heap allocation per
// frame in steady state (C++ allocations and SDL's own, counted separately).

#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <sched.h>
#include <unistd.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// With SPRINGLINE_BENCH_ALLOC_TRACE=1, SDL's allocations in counted frames print their call stacks too
// (after a line "sdl:"), like the C++ ones.
void TraceSdlAllocation() {
    ++sdlAllocations;
    if (!bench::traceAllocations.load(std::memory_order_relaxed)) return;
    void* frames[24];
    const int n = backtrace(frames, 24);
    const char head[] = "sdl:\n", end[] = "--\n";
    (void)!write(2, head, sizeof head - 1);
    backtrace_symbols_fd(frames, n, 2);
    (void)!write(2, end, sizeof end - 1);
}

void CountSdlAllocations() {
    static bool done = false;
    if (done) return;
    done = true;
    SDL_GetMemoryFunctions(&realMalloc, &realCalloc, &realRealloc, &realFree);
    SDL_SetMemoryFunctions([](size_t n) { TraceSdlAllocation(); return realMalloc(n); },
                           [](size_t a, size_t b) { TraceSdlAllocation(); return realCalloc(a, b); },
                           [](void* p, size_t n) { TraceSdlAllocation(); return realRealloc(p, n); }, [](void* p) { realFree(p); });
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

// Every shipped level ridden through its whole proof, and the main menu, with every frame drawn as a
// window draws it. The first 60 frames after the load are left out of the figures; `first_ms` is the
// first frame whole (update and draw, as a window meets it after the load), the rest give the median,
// 95th percentile and worst draw, and the heap allocations of whole frames in the ride (C++ and SDL).
// The proof's input plays from the load, so the ride is the committed one.
struct LevelDrawResult {
    std::string scene;
    double median = 0, p95 = 0, max = 0, first = 0;
    long frames = 0, allocs = 0;
};
std::vector<LevelDrawResult> levelResults;

constexpr int kWarmFrames = 60;

// The proof's length in seconds: its last line's time (0 without a proof).
float ProofSeconds(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return 0;
    char line[256];
    float last = 0;
    while (std::fgets(line, sizeof line, f)) {
        float t;
        if (line[0] != '#' && std::sscanf(line, "%f", &t) == 1) last = t;
    }
    std::fclose(f);
    return last;
}

void BM_SceneDraw(benchmark::State& state, const std::string& scene, float seconds) {
    PinToOneCore();
    CountSdlAllocations();
    const std::string data = std::string(SPRINGLINE_SOURCE_DIR) + "/data";
    const std::string proof = data + "/proofs/" + scene + ".txt";
    const std::string save = (std::filesystem::temp_directory_path() / ("springline-bench-draw-" + std::to_string(getpid()) + ".db")).string();
    LevelDrawResult result;
    result.scene = scene;
    {
        engine::KeyValueStore store(save);
        game::GameDataTarvo::UseStore(&store);
        engine::RuntimeOptions o;
        o.dataDir = data;
        o.offscreenPicture = true;
        if (std::filesystem::exists(proof)) {
            o.input.source = engine::InputModule::Source::Script;
            o.input.script = engine::InputScript::Load(proof);
        }
        engine::Runtime rt(o, game::RegisterGameComponents);
        rt.engine.AddModule<engine::Sdks>(std::move(engine::MakeFakeSdks().sdks));
        rt.render().SetMode(engine::RenderModule::Mode::ScreenshotsOnly);
        // A window prepares the first draw during the load; SPRINGLINE_BENCH_NO_PREPARE=1 shows the cost without.
        rt.render().SetPrepareOnLoad(std::getenv("SPRINGLINE_BENCH_NO_PREPARE") == nullptr);
        rt.engine.LoadSceneNow(scene);
        std::vector<double> ms;
        // SPRINGLINE_BENCH_SECONDS=S rides only the first S seconds (quicker profiles).
        if (const char* cap = std::getenv("SPRINGLINE_BENCH_SECONDS")) seconds = std::min(seconds, static_cast<float>(std::atof(cap)));
        const int frames = static_cast<int>(seconds * 60);
        ms.reserve(static_cast<size_t>(frames));
        long allocs = 0, sdlAllocs = 0;
        // SPRINGLINE_BENCH_TRACE=FILE appends each timed draw (scene, game time, ms, C++ and SDL allocations),
        // to find the costly moments.
        const char* tracePath = std::getenv("SPRINGLINE_BENCH_TRACE");
        // SPRINGLINE_BENCH_ALLOC_TRACE=1 prints the call stack of each allocation in the counted frames (C++
        // and SDL).
        const bool traceAllocs = std::getenv("SPRINGLINE_BENCH_ALLOC_TRACE") != nullptr;
        std::FILE* trace = tracePath ? std::fopen(tracePath, "a") : nullptr;
        // SPRINGLINE_BENCH_FRAME_HASH=FILE appends a hash of every frame's pixels (scene, frame, hash): two
        // builds that draw alike write the same file.
        const char* hashPath = std::getenv("SPRINGLINE_BENCH_FRAME_HASH");
        std::FILE* hashes = hashPath ? std::fopen(hashPath, "a") : nullptr;
        std::vector<uint32_t> pixels;
        for (auto _ : state) {
            ms.clear();
            for (int i = 0; i < frames; ++i) {
                const long a0 = bench::allocations.load(), s0 = sdlAllocations.load();
                const auto f0 = std::chrono::steady_clock::now();
                bench::traceAllocations = traceAllocs && i >= kWarmFrames;
                rt.engine.Frame(1.0f / 60);
                const auto t0 = std::chrono::steady_clock::now();
                rt.render().RenderFrame(rt.engine);
                const auto t1 = std::chrono::steady_clock::now();
                bench::traceAllocations = false;
                if (hashes && rt.render().ReadPixels(pixels)) {
                    uint64_t h = 1469598103934665603ull;
                    for (uint32_t p : pixels) h = (h ^ p) * 1099511628211ull;
                    std::fprintf(hashes, "%s %d %016llx\n", scene.c_str(), i, static_cast<unsigned long long>(h));
                }
                const double d = std::chrono::duration<double, std::milli>(t1 - t0).count();
                if (i == 0) result.first = std::chrono::duration<double, std::milli>(t1 - f0).count();
                if (i < kWarmFrames) continue;
                if (trace)
                    std::fprintf(trace, "%s %.4f %.3f %ld %ld\n", scene.c_str(), rt.engine.time.unscaledTime, d, bench::allocations.load() - a0,
                                 sdlAllocations.load() - s0);
                ms.push_back(d);
                allocs += bench::allocations.load() - a0;
                sdlAllocs += sdlAllocations.load() - s0;
            }
        }
        if (trace) std::fclose(trace);
        if (hashes) std::fclose(hashes);
        Report(state, ms, allocs, sdlAllocs, static_cast<long>(ms.size()), rt.render());
        result.allocs = allocs;
        state.counters["first_ms"] = result.first;
        result.median = ms[ms.size() / 2];
        result.p95 = ms[ms.size() * 95 / 100];
        result.max = ms.back();
        result.frames = static_cast<long>(ms.size());
    }
    game::GameDataTarvo::UseStore(nullptr);
    std::filesystem::remove(save);
    levelResults.push_back(result);
}

// The scenes of the build list that a player rides (those with a proof), and the main menu.
void RegisterSceneDraws() {
    const std::string data = std::string(SPRINGLINE_SOURCE_DIR) + "/data";
    std::vector<std::string> scenes;
    if (std::FILE* f = std::fopen((data + "/build.json").c_str(), "r")) {
        char buf[256];
        std::string text;
        while (size_t n = std::fread(buf, 1, sizeof buf, f)) text.append(buf, n);
        std::fclose(f);
        for (size_t at = text.find('"'); at != std::string::npos; at = text.find('"', at + 1)) {
            const size_t close = text.find('"', at + 1);
            if (close == std::string::npos) break;
            scenes.push_back(text.substr(at + 1, close - at - 1));
            at = close;
        }
    }
    auto add = [](const std::string& scene, float seconds) {
        benchmark::RegisterBenchmark(("BM_SceneDraw/" + scene).c_str(), [scene, seconds](benchmark::State& s) { BM_SceneDraw(s, scene, seconds); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    };
    add("MainMenu", 12);
    for (const std::string& scene : scenes) {
        const float seconds = ProofSeconds(data + "/proofs/" + scene + ".txt");
        if (seconds > 0) add(scene, seconds);
    }
}

// The closing table: every scene against the budget.
void PrintLevelTable() {
    if (levelResults.empty()) return;
    std::printf("\nSoftware path at 1280x720, one core (budget: median <= 2.5 ms, p95 <= 4 ms)\n");
    std::printf("%-12s %7s %9s %8s %8s %11s %7s  %s\n", "scene", "frames", "median", "p95", "max", "first frame", "allocs", "verdict");
    int over = 0;
    for (const LevelDrawResult& r : levelResults) {
        const bool ok = r.median <= 2.5 && r.p95 <= 4.0;
        over += !ok;
        std::printf("%-12s %7ld %6.2f ms %5.2f ms %5.2f ms %8.2f ms %7ld  %s\n", r.scene.c_str(), r.frames, r.median, r.p95, r.max, r.first, r.allocs,
                    ok ? "OK" : "OVER BUDGET");
    }
    std::printf("%d of %zu scenes within budget\n", static_cast<int>(levelResults.size()) - over, levelResults.size());
}

}  // namespace

int main(int argc, char** argv) {
    RegisterSceneDraws();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    PrintLevelTable();
    benchmark::Shutdown();
    return 0;
}
