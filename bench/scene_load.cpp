// Loading a 500-object scene from JSON: parse, check, build, resolve references and wake every object.
// Target: at most 10 ms. The scene is generated here: objects with 2-3 components of mixed field
// types, references forward and back, and template instances with changes.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/core/Engine.h"
#include "engine/data/DataLoader.h"
#include "engine/sdk/FakeSdks.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameComponents.h"
#include "game/core/GameDataTarvo.h"

namespace {

using namespace engine;

// Times three paths to live objects: building a generated scene from JSON text, spawning a single
// template, and loading shipped levels in the full game runtime. The first two share Fixture,
// which registers the three small component types below and adds the Crate template that
// MakeScene's text names. Clear empties the engine between measurements with the clock paused, so
// scenes don't pile up. VerdictReporter picks the JSON load's time out of the results, and main
// compares it with the target after the run.
enum class Shape { Box, Circle, Capsule };

}  // namespace

// A specialisation of an engine template can't be declared inside the unnamed namespace, so that
// namespace closes before this and reopens after it. The names stand in the enumerators' order:
// Box 0, Circle 1, Capsule 2.
template <> struct engine::EnumNames<Shape> {
    static constexpr const char* names[] = {"Box", "Circle", "Capsule"};
};

namespace {

class Body : public Component {
public:
    float mass = 1;
    // The scene text gives this two numbers, [1, 0.5], so the load also covers an array shorter
    // than the vector.
    Vec3 velocity{0, 0, 0};
    Shape shape = Shape::Box;
    bool fixedRotation = false;
    // The strings are the keys written in kCrate and MakeScene, so a renamed key has to change
    // there too.
    static void Describe(Schema<Body>& s) {
        s.Field("mass", &Body::mass);
        s.Field("velocity", &Body::velocity);
        s.Field("shape", &Body::shape);
        s.Field("fixedRotation", &Body::fixedRotation);
    }
};

class Look : public Component {
public:
    // Written in three forms across the test data: "#336699", three numbers, and four numbers.
    Color color;
    std::string label;
    int layer = 0;
    std::vector<Vec2> outline;
    static void Describe(Schema<Look>& s) {
        s.Field("color", &Look::color);
        s.Field("label", &Look::label);
        s.Field("layer", &Look::layer);
        s.Field("outline", &Look::outline);
    }
};

class Link : public Component {
public:
    Ref<Object> target;
    Ref<Body> body;
    TemplateRef prefab;
    std::vector<Ref<Object>> extras;
    // Looks at the target during waking, so the flag records whether the reference already led to
    // an object by then.
    void Awake() override { awake = target.Get() != nullptr; }
    bool awake = false;
    static void Describe(Schema<Link>& s) {
        s.Field("target", &Link::target);
        s.Field("body", &Link::body);
        s.Field("prefab", &Link::prefab);
        s.Field("extras", &Link::extras);
    }
};

const char* const kCrate = R"({ "name": "Crate",
  "components": [ { "type": "Body", "mass": 3, "shape": "Box" }, { "type": "Look", "color": [0.6, 0.4, 0.2], "layer": 2 } ],
  "children": [ { "name": "Lid", "components": [ { "type": "Look", "label": "lid" }, { "type": "Link", "target": ".", "body": "." } ] } ] })";

// 100 groups of a root with three children (400 objects) and 50 crates of two objects each: 500.
std::string MakeScene() {
    std::string s = R"({ "objects": [)";
    for (int g = 0; g < 100; ++g) {
        const std::string name = "Group" + std::to_string(g);
        // Wraps round: Group0 refers to Group1, which comes later in the text, while Group99
        // refers back to Group0.
        const std::string next = "Group" + std::to_string((g + 1) % 100);
        if (g) s += ",";
        // Names are only letters and digits, so they go into the JSON without escaping. Group 3
        // gets x = 7.5.
        s += R"({ "name": ")" + name + R"(", "position": [)" + std::to_string(g * 2.5) + R"(, 1.25, 0], "rotation": 15,
      "components": [ { "type": "Body", "mass": 2.5, "velocity": [1, 0.5], "shape": "Circle" },
                      { "type": "Look", "color": "#336699", "label": ")" + name + R"(", "outline": [[0, 0], [1, 0], [1, 1]] },
                      { "type": "Link", "target": ")" + next + R"(/Arm", "body": ")" + next + R"(", "prefab": "Crate" } ],
      "children": [)";
        for (int c = 0; c < 3; ++c) {
            static const char* const names[] = {"Arm", "Leg", "Head"};
            if (c) s += ",";
            s += R"({ "name": ")" + std::string(names[c]) + R"(", "position": [0, )" + std::to_string(c) + R"(],
        "components": [ { "type": "Body", "mass": 0.5, "fixedRotation": true },
                        { "type": "Link", "target": ")" + name + R"(", "extras": [")" + next + R"(", ")" + name + R"(/Leg"] } ] })";
        }
        s += "] }";
        // Even groups only, which makes the 50 crates. Group 4 is followed by Crate4 at (4, 4),
        // with mass 9 in place of the template's 3 and a colour for its Lid. The leading comma is
        // valid because a group always comes before it.
        if (g % 2 == 0) {
            s += R"(, { "template": "Crate", "name": "Crate)" + std::to_string(g) + R"(", "position": [)" + std::to_string(g) + R"(, 4],
      "components": [ { "type": "Body", "mass": 9 } ],
      "overrides": { "Lid": { "components": [ { "type": "Look", "color": [1, 0, 0, 1] } ] } } })";
        }
    }
    return s + "] }";
}

// Members are built in declaration order, so registry and assets have to stay above loader, which
// is constructed from them. The component types are registered before the template that uses them
// is added.
struct Fixture {
    Fixture() {
        registry.Register<Body>("Body");
        registry.Register<Look>("Look");
        registry.Register<Link>("Link");
        loader.AddTemplate("Crate", kCrate);
    }
    ComponentRegistry registry;
    AssetLibrary assets;
    DataLoader loader{"", registry, assets};
    Engine engine;
    const std::string scene = MakeScene();
};

void Clear(Engine& engine) {
    // Works on a copy of the root list, so the loop doesn't depend on the engine's own list while
    // objects are being destroyed.
    std::vector<Object*> roots = engine.roots();
    for (Object* r : roots) engine.DestroyImmediate(*r);
    engine.FlushDestroyed();
}

// The whole load: JSON text to live objects.
void BM_SceneLoadFromJson(benchmark::State& state) {
    Fixture f;
    size_t objects = 0;
    for (auto _ : state) {
        for (Object* r : f.loader.BuildFromString(f.engine, f.scene, "bench.json")) f.engine.Activate(*r);
        state.PauseTiming();
        // Counted before Clear and with the clock stopped, so neither the count nor the teardown
        // adds to the load time.
        objects = f.engine.objectCount();
        Clear(f.engine);
        state.ResumeTiming();
    }
    // A scene that built fewer objects would look faster than it is, so a wrong count turns the
    // result into an error.
    if (objects != 500) state.SkipWithError("the generated scene does not have 500 objects");
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["jsonKB"] = static_cast<double>(f.scene.size()) / 1024.0;
}
BENCHMARK(BM_SceneLoadFromJson)->Unit(benchmark::kMillisecond);

// One template copy built and woken, as Spawn does it (the template is compiled once).
void BM_SpawnTemplate(benchmark::State& state) {
    Fixture f;
    const Template* crate = f.loader.FindTemplate("Crate");
    int n = 0;
    for (auto _ : state) {
        f.engine.Spawn(*crate);
        // Pausing the clock has a cost of its own, so the engine is emptied once per 1000 spawns
        // rather than after each. At two objects a crate, at most 2000 are alive.
        if (++n == 1000) {
            state.PauseTiming();
            Clear(f.engine);
            n = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_SpawnTemplate)->Unit(benchmark::kMicrosecond);

// A shipped level loaded whole in the game's runtime, tracks and backdrop included, as a level start or a
// restart does it. SPRINGLINE_BENCH_DATA points at another data folder (to compare two versions).
void BM_ShippedLevelLoad(benchmark::State& state, const char* scene) {
    RuntimeOptions o;
    const char* data = std::getenv("SPRINGLINE_BENCH_DATA");
    o.dataDir = data ? data : SPRINGLINE_SOURCE_DIR "/data";
    // The process id keeps runs going at the same time from sharing a save file.
    const std::string save = (std::filesystem::temp_directory_path() / ("springline-bench-load-" + std::to_string(getpid()) + ".db")).string();
    KeyValueStore store(save);
    game::GameDataTarvo::UseStore(&store);
    Runtime rt(o, game::RegisterGameComponents);
    rt.engine.AddModule<Sdks>(std::move(MakeFakeSdks().sdks));
    rt.engine.LoadSceneNow(scene);  // templates compiled and assets made once, as after the first start
    for (auto _ : state) rt.engine.LoadSceneNow(scene);
    // The store is a local of this function, so the game is given null before it goes out of
    // scope.
    game::GameDataTarvo::UseStore(nullptr);
    std::filesystem::remove(save);
}
BENCHMARK_CAPTURE(BM_ShippedLevelLoad, Level8, "Level8")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShippedLevelLoad, Level20, "Level20")->Unit(benchmark::kMillisecond);

// Prints the verdict for the scene load after the usual table.
class VerdictReporter : public benchmark::ConsoleReporter {
public:
    // Keeps only iteration runs, not aggregates such as the mean. With repetitions, each one
    // overwrites the last, so the final repetition gives the verdict.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.benchmark_name() == "BM_SceneLoadFromJson" && r.run_type == Run::RT_Iteration) {
                loadMs = r.GetAdjustedRealTime();  // in the benchmark's unit, milliseconds
            }
        ConsoleReporter::ReportRuns(runs);
    }
    // Stays at -1 when a filter leaves the JSON load out, and main then prints no verdict.
    double loadMs = -1;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    VerdictReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The verdict is only printed: the exit code is 0 even when the load is too slow.
    if (reporter.loadMs >= 0)
        std::printf("500-object scene load from JSON: %.2f ms (target: at most 10 ms) %s\n", reporter.loadMs,
                    reporter.loadMs <= 10 ? "OK" : "TOO SLOW");
    benchmark::Shutdown();
    return 0;
}
