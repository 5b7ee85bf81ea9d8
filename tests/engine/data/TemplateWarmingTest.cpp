// A scene's load readies kept storage for the small templates its components name (and those their
// copies name), a few copies each, and leaves big ones to be built when spawned.

#include <gtest/gtest.h>

#include "DataTestComponents.h"
#include "engine/core/Engine.h"
#include "engine/data/DataLoader.h"
#include "engine/data/TemplateWarming.h"

namespace datatest {
namespace {

// "Spark" names "Shard"; "Big" is one object more than warming takes.
std::string BigTemplate() {
    std::string children;
    for (size_t i = 1; i < kWarmObjectLimit + 1; ++i) children += std::string(i > 1 ? "," : "") + R"({ "name": "Part" })";
    return R"({ "name": "Big", "children": [)" + children + "] }";
}

const char* const kScene = R"({ "objects": [
  { "name": "Emitter", "components": [ { "type": "Probe", "prefab": "Spark", "prefabs": ["Spark", "Spark", "Big", "Dust"] } ] },
  { "name": "Hidden", "active": false, "components": [ { "type": "Probe", "prefab": "Spark", "prefabs": ["Spark"] } ] },
  { "name": "Counter", "components": [ { "type": "Tally" } ] } ] })";

struct World {
    ComponentRegistry registry;
    AssetLibrary assets;
    Engine engine{3};
    DataLoader* loader = nullptr;
    std::vector<std::string> log;

    World() {
        Tally::log = &log;
        RegisterTestComponents(registry);
        AddSpriteProvider(assets);
        auto owned = std::make_unique<DataLoader>("", registry, assets);
        loader = owned.get();
        engine.SetSceneSource(std::move(owned));
        loader->AddTemplate("Spark", R"({ "name": "Spark", "components": [ { "type": "Tally" }, { "type": "Probe", "prefab": "Shard" } ] })");
        loader->AddTemplate("Shard", R"({ "name": "Shard", "components": [ { "type": "Tally" } ] })");
        loader->AddTemplate("Dust", R"({ "name": "Dust", "children": [ { "template": "Shard" } ] })");
        loader->AddTemplate("Big", BigTemplate());
        loader->AddScene("Scene", kScene, "scene.json");
    }
    ~World() { Tally::log = nullptr; }
    size_t Kept(const char* name) { return engine.keptCopies(*loader->FindTemplate(name)); }
};

TEST(TemplateWarming, TheLoadKeepsCopiesOfWhatTheSceneNamesAndBuildsNothingLive) {
    World w;
    w.engine.LoadSceneNow("Scene");
    // Spark: named five times (the inactive object too); Dust once; Shard by Spark's copies (and Dust's
    // own child, which is no reference); Big is too big.
    const std::pair<const char*, size_t> expected[] = {
        {"Spark", kWarmCopiesMost}, {"Dust", kWarmCopiesLeast}, {"Shard", kWarmCopiesLeast}, {"Big", 0}};
    for (auto [name, copies] : expected) EXPECT_EQ(w.Kept(name), copies) << name;
    EXPECT_EQ(w.engine.objectCount(), 3u) << "only the scene's own objects are live";
    EXPECT_EQ(w.log, (std::vector<std::string>{"Counter Awake", "Counter OnEnable"})) << "no warmed copy ran a hook";

    // A restart finds them kept already: nothing more is built.
    w.engine.LoadSceneNow("Scene");
    for (auto [name, copies] : expected) EXPECT_EQ(w.Kept(name), copies) << name;

    // Spawns take the kept storage first; past it they build afresh.
    const Template& spark = *w.loader->FindTemplate("Spark");
    const size_t objects = w.engine.objectCount();
    for (size_t i = 0; i < kWarmCopiesMost + 1; ++i) ASSERT_NE(w.engine.Spawn(spark), nullptr);
    EXPECT_EQ(w.Kept("Spark"), 0u);
    EXPECT_EQ(w.engine.objectCount(), objects + kWarmCopiesMost + 1);
}

TEST(TemplateWarming, CountsObjectsOfNestedCopiesAndStopsAtTheLimit) {
    World w;
    const std::pair<const char*, size_t> cases[] = {{"Shard", 1}, {"Dust", 2}, {"Big", kWarmObjectLimit + 1}};
    for (auto [name, objects] : cases) EXPECT_EQ(w.loader->ObjectsInCopy(*w.loader->FindTemplate(name), kWarmObjectLimit), objects) << name;
    EXPECT_EQ(w.loader->ObjectsInCopy(*w.loader->FindTemplate("Big"), 3), 4u) << "counting stops past the limit";
    w.loader->AddTemplate("Broken", R"({ "name": "Broken", "children": [ { "template": "Nowhere" } ] })");
    EXPECT_EQ(w.loader->ObjectsInCopy(*w.loader->FindTemplate("Broken"), kWarmObjectLimit), kWarmObjectLimit + 1);
}

}  // namespace
}  // namespace datatest
