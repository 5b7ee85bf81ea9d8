/*
 * Feeds the engine scenes made in code and checks when a load takes effect, what survives it and
 * what a new scene sees as it starts. CodeScenes maps names to builder functions, and the engine
 * calls them through the SceneSource interface when a scene is loaded. LoadSceneNow acts at once,
 * while LoadScene accepts or refuses a request and leaves the switch to the end of the frame. The
 * last test checks that a scene's timing is the same whatever ran before it.
 */
#include <gtest/gtest.h>

#include <map>

#include "Recorder.h"

using engine::Engine;
using engine::Object;

namespace {

// Scenes built by code: each builder makes detached roots, as the data loader does.
class CodeScenes : public engine::SceneSource {
public:
    using Builder = std::function<std::vector<Object*>(Engine&)>;
    std::vector<std::string> names;
    std::map<std::string, Builder> builders;
    // The order of adding is the build order and so sets the scene index. A repeated name would be
    // listed twice, with the later builder used for both.
    void Add(const std::string& name, Builder b) { names.push_back(name); builders[name] = std::move(b); }
    const std::vector<std::string>& BuildList() const override { return names; }
    // A name that was never added makes at() throw std::out_of_range.
    std::vector<Object*> BuildScene(Engine& e, const std::string& name) override { return builders.at(name)(e); }
    const engine::Template* FindTemplate(std::string_view) override { return nullptr; }
};

struct Fixture {
    test::Journal j;  // outlives the engine, whose teardown still writes to it
    Engine e;
    CodeScenes* scenes = nullptr;
    Fixture() {
        auto s = std::make_unique<CodeScenes>();
        scenes = s.get();
        for (const char* name : {"First", "Second"}) {
            // The builder keeps a pointer to this fixture for the journal, so a Fixture must stay
            // where it was constructed and not be copied or moved.
            s->Add(name, [this, name](Engine& eng) {
                Object& o = eng.NewObject(std::string(name) + "Root");
                o.Add<test::Recorder>(j, name);
                return std::vector<Object*>{&o};
            });
        }
        // The return type is spelled out because the body has no return statement; it would
        // otherwise be deduced as void and not fit Builder.
        s->Add("Broken", [](Engine& eng) -> std::vector<Object*> {
            Object& o = eng.NewObject("Half");
            // The half-built object is handed back before the throw, so a failed build leaves
            // nothing in the engine.
            eng.Discard(o);
            throw std::runtime_error("bad data");
        });
        e.SetSceneSource(std::move(s));
    }
};

TEST(Scenes, LoadAppliesAtFrameEndAndKeepsKeptObjects) {
    Fixture f;
    f.e.LoadSceneNow("First");
    Object& kept = f.e.CreateObject("Music");
    f.e.KeepAcrossLoads(kept);
    f.e.Frame(0.01f);
    EXPECT_EQ(f.e.activeSceneName(), "First");
    EXPECT_EQ(f.e.activeSceneIndex(), 0);

    ASSERT_TRUE(f.e.LoadScene(1));
    // Drops what First wrote when it started, so the list below covers the switch alone.
    f.j.clear();
    f.e.Frame(0.01f);
    EXPECT_EQ(f.e.activeSceneName(), "Second");
    EXPECT_EQ(f.e.activeSceneIndex(), 1);
    // The old scene is disabled and destroyed before the new one wakes. Second.Start is absent
    // because the switch comes at the end of the frame.
    EXPECT_EQ(f.j, (test::Journal{"First.OnDisable", "First.OnDestroy", "Second.Awake", "Second.OnEnable"}));
    EXPECT_EQ(f.e.Find("FirstRoot"), nullptr);
    EXPECT_NE(f.e.Find("SecondRoot"), nullptr);
    EXPECT_NE(f.e.Find("Music"), nullptr);
}

TEST(Scenes, UnknownNamesAreRefusedAndBrokenScenesNeverStart) {
    Fixture f;
    f.e.LoadSceneNow("First");
    EXPECT_FALSE(f.e.LoadScene("Nowhere"));
    EXPECT_FALSE(f.e.LoadScene(7));
    // The request is accepted since the name is known; the failure shows up only when the scene is
    // built at the end of the frame.
    ASSERT_TRUE(f.e.LoadScene("Broken"));
    f.e.Frame(0.01f);
    EXPECT_EQ(f.e.activeSceneName(), "First") << "a failed load leaves the running scene alone";
    EXPECT_NE(f.e.Find("FirstRoot"), nullptr);
    EXPECT_EQ(f.e.Find("Half"), nullptr);
    // FirstRoot alone: the broken scene has added nothing.
    EXPECT_EQ(f.e.objectCount(), 1u);
}

}  // namespace

namespace {

TEST(Scenes, EveryObjectOfANewSceneIsFindableFromTheFirstAwake) {
    test::Journal j;
    Engine e;
    auto source = std::make_unique<CodeScenes>();
    source->Add("Pair", [&j](Engine& eng) {
        Object& first = eng.NewObject("First");
        auto& r = first.Add<test::Recorder>(j, "First");
        // First wakes before Camera, so the tag can be found here only if all roots of the scene
        // are registered before the first Awake runs.
        r.onAwake = [&j, &eng](test::Recorder&) { j.push_back(eng.FindWithTag("MainCamera") ? "camera found" : "camera missing"); };
        Object& cam = eng.NewObject("Camera");
        cam.SetTag("MainCamera");
        cam.Add<test::Recorder>(j, "Camera");
        return std::vector<Object*>{&first, &cam};
    });
    e.SetSceneSource(std::move(source));
    e.LoadSceneNow("Pair");
    EXPECT_EQ(j, (test::Journal{"First.Awake", "camera found", "First.OnEnable", "Camera.Awake", "Camera.OnEnable"}));
}

// A wait begun in a scene's fixed step (a death's respawn delay) ends on the same frame of that scene
// whatever ran before it: how long, and at which time scales.
TEST(Scenes, AScenesTimingDoesNotDependOnWhatRanBeforeIt) {
    struct Timer : engine::Component {
        // Both count in Update calls, not seconds, so runs can be compared exactly. A resumedAt of
        // -1 means the wait has not ended.
        int frames = 0, resumedAt = -1;
        bool begun = false;
        float interpolationGap = -1;  // scaled time ahead of the fixed clock when the scene starts
        float clockAtLoad = -1;
        void Awake() override {
            interpolationGap = engine().time.time - engine().time.fixedTime;
            clockAtLoad = engine().time.time;
        }
        void FixedUpdate() override {
            // Started from the first fixed step, not from Awake, so the wait begins on the fixed
            // clock. The flag keeps later steps from starting it again.
            if (!begun) StartSequence(Run());
            begun = true;
        }
        void Update() override { ++frames; }
        engine::Sequence Run() {
            co_await engine::Wait(2.5f);  // ends exactly on a frame at 60 fps
            resumedAt = frames;
        }
    };
    struct Case {
        const char* name;
        float before;  // seconds run before the load
        float scale;   // the time scale while they ran
    };
    std::vector<int> resumed;
    for (const Case& c : {Case{"fresh", 0, 1}, Case{"after a long run", 1234.567f, 1}, Case{"after slow motion", 3.31f, 0.3f}}) {
        Engine e;
        auto source = std::make_unique<CodeScenes>();
        source->Add("Before", [](Engine& eng) { return std::vector<Object*>{&eng.NewObject("Idle")}; });
        source->Add("Timed", [](Engine& eng) {
            Object& o = eng.NewObject("Timer");
            o.Add<Timer>();
            return std::vector<Object*>{&o};
        });
        e.SetSceneSource(std::move(source));
        e.LoadSceneNow("Before");
        e.time.timeScale = c.scale;
        // Builds up a past of its own for each case: none for the fresh one, roughly 74,000 frames
        // for the long one. A clock carried over from there would round differently.
        for (float t = 0; t < c.before; t += 1 / 60.f) e.Frame(1 / 60.f);
        // Back to normal before the load, so the cases differ in their past and not in how the
        // timed scene runs.
        e.time.timeScale = 1;
        e.LoadSceneNow("Timed");
        auto* timer = e.Find("Timer")->Get<Timer>();
        EXPECT_FLOAT_EQ(timer->interpolationGap, 0) << c.name << ": a scene starts on a fixed step";
        EXPECT_EQ(timer->clockAtLoad, 0.0f) << c.name << ": the clock counts from the scene's load";
        // 200 frames are about 3.3 s, enough for the 2.5 s wait, which takes about 150.
        for (int i = 0; i < 200; ++i) e.Frame(1 / 60.f);
        resumed.push_back(timer->resumedAt);
        EXPECT_GT(timer->resumedAt, 0) << c.name;
    }
    // Measured against the fresh run instead of a fixed frame number, since being equal is the
    // rule under test.
    EXPECT_EQ(resumed[1], resumed[0]) << "after a long run";
    EXPECT_EQ(resumed[2], resumed[0]) << "after slow motion";
}

}  // namespace
