// Frame cost of the engine core alone: 1,000 objects with 3 components each, no physics or rendering.
// Target: at most 25 microseconds per frame and no heap allocation per frame in steady state.

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "engine/core/Engine.h"

namespace {

// Light per-frame work, so the figure is the engine's own cost of calling hooks in order.
struct Spinner : engine::Component {
    float speed = 30;
    float angle = 0;
    void Update() override { angle += speed * engine().time.deltaTime; }
};

struct Bobber : engine::Component {
    float phase = 0;
    void FixedUpdate() override { phase += engine().time.deltaTime; }
    void LateUpdate() override {
        engine::Vec3 p = transform().localPosition();
        p.y = phase * 0.01f;
        transform().SetLocalPosition(p);
    }
};

struct Idle : engine::Component {};

void BuildWorld(engine::Engine& e) {
    for (int i = 0; i < 1000; ++i) {
        engine::Object& o = e.CreateObject("Object");
        o.Add<Spinner>();
        o.Add<Bobber>();
        o.Add<Idle>();
    }
}

void BM_CoreFrame1000Objects(benchmark::State& state) {
    engine::Engine e;
    BuildWorld(e);
    for (int i = 0; i < 120; ++i) e.Frame(1.0f / 60.0f);  // past the first Starts and capacity growth
    const long before = bench::allocations.load();
    long frames = 0;
    for (auto _ : state) {
        e.Frame(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(bench::allocations.load() - before) / double(frames);
}
BENCHMARK(BM_CoreFrame1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
