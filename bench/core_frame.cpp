// Frame cost of the engine core alone: 1,000 objects with 3 components each, no physics or rendering.
// Target: at most 25 microseconds per frame and no heap allocation per frame in steady state.
// And effects spawned and destroyed every frame (copies of a template with children, long names and
// lists, as bursts and dust are): no heap allocation per frame once each kind has been destroyed once.

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/data/DataLoader.h"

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
struct IdleDescribed : engine::Component {
    static void Describe(engine::Schema<IdleDescribed>&) {}
};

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

// Lives a number of frames, then destroys its object, as a finished effect does.
struct Fading : engine::Component {
    int frames = 30;
    void Update() override {
        if (--frames == 0) engine().Destroy(object());
    }
    static void Describe(engine::Schema<Fading>& s) { s.Field("frames", &Fading::frames); }
};

const char* const kBurst = R"({ "name": "Burst of a long enough name", "components": [ { "type": "Fading", "frames": 30 } ],
  "children": [ { "name": "Sparks flying out of it", "components": [ { "type": "Idle" }, { "type": "Idle" } ] },
                { "name": "Dust", "children": [ { "name": "Dust that settles later" } ] } ] })";

void BM_SpawnChurn(benchmark::State& state) {
    engine::ComponentRegistry registry;
    registry.Register<Fading>("Fading");
    registry.Register<IdleDescribed>("Idle");
    engine::AssetLibrary assets;
    engine::DataLoader loader("", registry, assets);
    loader.AddTemplate("Burst", kBurst);
    engine::Engine e;
    BuildWorld(e);
    const engine::Template& burst = *loader.FindTemplate("Burst");
    auto frame = [&] {
        e.Spawn(burst, engine::Vec3(1, 2, 0), engine::Quat(1, 0, 0, 0));
        e.Spawn(burst, engine::Vec3(3, 2, 0), engine::Quat(1, 0, 0, 0));
        e.Frame(1.0f / 60.0f);
    };
    for (int i = 0; i < 120; ++i) frame();  // each kind destroyed once, capacity grown
    const long before = bench::allocations.load();
    long frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(bench::allocations.load() - before) / double(frames);
    state.counters["live_copies"] = double(e.objectCount() - 1000) / 4;
}
BENCHMARK(BM_SpawnChurn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
