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
    void Add(const std::string& name, Builder b) { names.push_back(name); builders[name] = std::move(b); }
    const std::vector<std::string>& BuildList() const override { return names; }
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
            s->Add(name, [this, name](Engine& eng) {
                Object& o = eng.NewObject(std::string(name) + "Root");
                o.Add<test::Recorder>(j, name);
                return std::vector<Object*>{&o};
            });
        }
        s->Add("Broken", [](Engine& eng) -> std::vector<Object*> {
            Object& o = eng.NewObject("Half");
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
    f.j.clear();
    f.e.Frame(0.01f);
    EXPECT_EQ(f.e.activeSceneName(), "Second");
    EXPECT_EQ(f.e.activeSceneIndex(), 1);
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
    ASSERT_TRUE(f.e.LoadScene("Broken"));
    f.e.Frame(0.01f);
    EXPECT_EQ(f.e.activeSceneName(), "First") << "a failed load leaves the running scene alone";
    EXPECT_NE(f.e.Find("FirstRoot"), nullptr);
    EXPECT_EQ(f.e.Find("Half"), nullptr);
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

}  // namespace
