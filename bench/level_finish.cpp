// The frames around a level's finish: the finish frame writes the run's results to the save (on a real
// disk, synced), shows the finish screen and starts its effects. Level1's and Level20's proofs are
// ridden with every frame drawn on the software path at 1280x720, the first draw prepared during the
// load (as a window without a GPU meets them), with the save beside the build; each run starts from a
// fresh save so the finish is a first finish (a new best, coins, progress). Reports medians over the
// runs of the finish frame (update and draw), the slowest frame in the half second around it, the
// commits (synced transactions) the finish made, the C++ heap allocations of the finish frame, the
// glyphs rasterised from it on, and the level's load (its first draw prepared) with the glyphs it made.
// Target: no frame around the finish over 16 ms; the finish's writes in one commit.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/Runtime.h"
#include "engine/input/InputScript.h"
#include "engine/render/RenderModule.h"
#include "engine/sdk/FakeSdks.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameComponents.h"
#include "game/core/GameDataTarvo.h"
#include "game/levels/LevelFinish.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.0f / 60.0f;
constexpr double kFrameBudgetMs = 16.0;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// On the disk the build lives on, not a RAM-backed temporary folder where a sync costs nothing.
std::string SavePath() {
    return (std::filesystem::path(SPRINGLINE_SOURCE_DIR) / "build" / ("bench-finish-" + std::to_string(getpid()) + ".db")).string();
}

struct Figures {
    std::vector<double> finishMs, worstMs, commits, allocs, loadMs, loadGlyphs, finishGlyphs;
};
std::map<std::string, Figures> gFigures;

void BM_LevelFinish(benchmark::State& state, const std::string& level) {
    Figures& fig = gFigures[level];
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = SavePath();
        std::filesystem::remove(path);
        int commits = 0;
        {
            engine::KeyValueStore store(path);
            store.SetCommitObserver([&] { ++commits; });
            game::GameDataTarvo::UseStore(&store);
            engine::RuntimeOptions o;
            o.dataDir = SPRINGLINE_SOURCE_DIR "/data";
            o.offscreenPicture = true;
            o.input.source = engine::InputModule::Source::Script;
            o.input.script = engine::InputScript::Load(SPRINGLINE_SOURCE_DIR "/data/proofs/" + level + ".txt");
            auto rt = std::make_unique<engine::Runtime>(o, game::RegisterGameComponents);
            rt->engine.AddModule<engine::Sdks>(std::move(engine::MakeFakeSdks().sdks));
            rt->render().SetMode(engine::RenderModule::Mode::EveryFrame);
            rt->render().SetFrameCap(false);
            rt->render().SetPrepareOnLoad(true);
            const auto load = Clock::now();
            rt->engine.LoadSceneNow(level);
            fig.loadMs.push_back(Ms(Clock::now() - load));
            fig.loadGlyphs.push_back(rt->render().fonts().rasterised());
            int glyphsBefore = 0;
            const game::LevelFinish* finish = rt->engine.FindComponent<game::LevelFinish>();
            std::vector<double> frames;
            long finishFrame = -1;
            for (int i = 0; i < 60 * 180 && (finishFrame < 0 || long(frames.size()) < finishFrame + 30); ++i) {
                const int before = commits;
                if (finishFrame < 0) glyphsBefore = rt->render().fonts().rasterised();
                const long allocs = bench::allocations.load();
                const auto t0 = Clock::now();
                rt->engine.Frame(kDt);
                frames.push_back(Ms(Clock::now() - t0));
                if (finishFrame < 0 && finish && finish->hit) {
                    finishFrame = long(frames.size()) - 1;
                    fig.commits.push_back(commits - before);
                    fig.allocs.push_back(double(bench::allocations.load() - allocs));
                }
            }
            if (finishFrame >= 0) {
                fig.finishMs.push_back(frames[size_t(finishFrame)]);
                double worst = 0;
                for (long f = std::max(0L, finishFrame - 30); f < long(frames.size()); ++f) worst = std::max(worst, frames[size_t(f)]);
                fig.worstMs.push_back(worst);
                fig.finishGlyphs.push_back(rt->render().fonts().rasterised() - glyphsBefore);
            }
            rt.reset();
            game::GameDataTarvo::UseStore(nullptr);
        }
        std::filesystem::remove(path);
        std::filesystem::remove(path + "-wal");
        std::filesystem::remove(path + "-shm");
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_LevelFinish, Level1, std::string("Level1"))->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK_CAPTURE(BM_LevelFinish, Level20, std::string("Level20"))->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [level, fig] : gFigures) {
        if (fig.finishMs.empty()) {
            std::printf("%s was not finished by its proof\n", level.c_str());
            continue;
        }
        const double worst = Median(fig.worstMs);
        std::printf("%s finish over %zu runs (medians): finish frame %.2f ms, slowest frame around it %.2f ms (budget %.0f ms) %s; "
                    "commits in the finish frame %.0f, C++ allocations in it %.0f; glyphs rasterised from it on %.0f; the load %.2f ms "
                    "(%.0f glyphs)\n",
                    level.c_str(), fig.finishMs.size(), Median(fig.finishMs), worst, kFrameBudgetMs, worst <= kFrameBudgetMs ? "OK" : "TOO SLOW",
                    Median(fig.commits), Median(fig.allocs), Median(fig.finishGlyphs), Median(fig.loadMs), Median(fig.loadGlyphs));
    }
    benchmark::Shutdown();
    return 0;
}
