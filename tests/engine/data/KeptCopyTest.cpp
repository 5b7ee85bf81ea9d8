// A copy of a template built while a destroyed copy's storage is kept (its objects' and components'
// blocks, its names' and lists' capacity) must be indistinguishable from a fresh one: every described
// field, every runtime state, the tree, and the order of every hook among the scene's objects.

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "DataTestComponents.h"
#include "engine/core/Engine.h"
#include "engine/data/DataLoader.h"

namespace datatest {
namespace {

const char* const kPogo = R"({
  "name": "Pogo", "tag": "Rider",
  "components": [ { "type": "Spring", "stiffness": 1 }, { "type": "Tally" } ],
  "children": [ { "name": "Foot", "components": [ { "type": "Spring", "stiffness": 2, "anchor": "." }, { "type": "Tally" } ] } ] })";

// Nested copies, references and a binding inside, an inactive child, a disabled component, lists,
// and names too long to sit inside a string's own buffer.
const char* const kBurst = R"({
  "name": "A burst with a name longer than fifteen", "tag": "Effect",
  "components": [
    { "type": "Probe", "label": "a label longer than fifteen characters", "target": "Sparks", "spring": "Rider/Foot",
      "targets": [".", "Sparks/Tail"], "counts": [1, 2, 3], "sprite": "hero", "prefab": "Pogo", "grid": [[1, 2], [3]],
      "onPress": { "target": "Sparks", "component": "Spring", "operation": "Press" } },
    { "type": "Tally", "weight": 2 } ],
  "children": [
    { "name": "Sparks", "components": [ { "type": "Spring", "stiffness": 4, "anchor": "." }, { "type": "Tally" } ],
      "children": [ { "name": "Tail", "active": false, "components": [ { "type": "Tally" } ] } ] },
    { "template": "Pogo", "name": "Rider", "position": [1, 2, 0],
      "overrides": { "Foot": { "components": [ { "type": "Spring", "stiffness": 7 }, { "type": "Tally", "weight": 5 } ] } } },
    { "name": "Quiet, with a long name as well", "components": [ { "type": "Tally", "enabled": false } ] } ] })";
const char* const kQuiet = "Quiet, with a long name as well";

const char* const kScene = R"({ "objects": [
  { "name": "Before", "components": [ { "type": "Tally" } ] },
  { "name": "After", "components": [ { "type": "Tally" } ] } ] })";

// One engine with its loader and the test components; `log` collects the Tallies' hooks.
struct World {
    ComponentRegistry registry;
    AssetLibrary assets;
    DataLoader loader{"", registry, assets};
    Engine engine{7};
    std::vector<std::string> log;

    World() {
        Tally::log = &log;  // the worlds of a test are made one after the other; each logs from its start
        RegisterTestComponents(registry);
        AddSpriteProvider(assets);
        loader.AddTemplate("Pogo", kPogo);
        loader.AddTemplate("Burst", kBurst);
        for (Object* r : loader.BuildFromString(engine, kScene, "scene.json")) engine.Activate(*r);
    }
    ~World() { Tally::log = nullptr; }
    const Template& Burst() { return *loader.FindTemplate("Burst"); }
    Object* Spawn() { return engine.Spawn(Burst(), Vec3(3, 4, 0), Euler(Vec3(0, 0, 30))); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60);
    }
};

// Everything the schema describes about every object of the tree, and each Tally's own state.
nlohmann::json Snapshot(const Object& root, const ComponentRegistry& registry) {
    nlohmann::json out = nlohmann::json::array();
    std::function<void(const Object&)> walk = [&](const Object& o) {
        nlohmann::json j = InspectObject(o, registry);
        nlohmann::json state = nlohmann::json::array();
        for (const auto& c : o.components()) {
            state.push_back({{"alive", c->IsAlive()}, {"activeAndEnabled", c->isActiveAndEnabled()}});
            if (const auto* t = ComponentCast<Tally>(c.get()))
                state.back().update({{"updates", t->updates}, {"enables", t->enables}, {"history", t->history}});
            if (const auto* s = ComponentCast<Spring>(c.get())) state.back()["presses"] = s->presses;
        }
        j["state"] = std::move(state);
        out.push_back(std::move(j));
        for (const Object* child : o.children()) walk(*child);
    };
    walk(root);
    return out;
}

struct Life {
    const char* what;
    std::function<void(World&, Object& copy)> live;  // what happens to the first copy before it is destroyed
    bool replaceTemplate = false;                     // the template's document changes before the next copy
    bool warmed = false;                              // no copy lives first: the storage is warmed (Engine::Warm)
};

void PrintTo(const Life& life, std::ostream* os) { *os << life.what; }

class KeptCopy : public ::testing::TestWithParam<Life> {};

TEST_P(KeptCopy, IsLikeAFreshCopyFieldByFieldAndInEveryHookOrder) {
    const Life& life = GetParam();
    const std::string replaced = std::string(R"({ "name": "Replaced", "components": [ { "type": "Tally", "weight": 9 } ],
      "children": [ { "template": "Pogo" }, { "name": "Extra with a long name here", "components": [ { "type": "Probe", "counts": [4] } ] } ] })");

    World fresh;
    if (life.replaceTemplate) fresh.loader.AddTemplate("Burst", replaced);
    fresh.Frames(2);
    fresh.log.clear();
    Object* a = fresh.Spawn();
    ASSERT_NE(a, nullptr);
    fresh.Frames(3);
    const nlohmann::json expected = Snapshot(*a, fresh.registry);

    World pooled;
    if (life.warmed) {
        pooled.log.clear();
        pooled.engine.Warm(pooled.Burst(), 1);
        EXPECT_TRUE(pooled.log.empty()) << "a warmed copy runs no hook";
        EXPECT_EQ(pooled.engine.objectCount(), 2u) << "nor stays live";
        pooled.Frames(2);
    } else {
        Object* first = pooled.Spawn();
        ASSERT_NE(first, nullptr);
        pooled.Frames(2);
        life.live(pooled, *first);
        pooled.engine.Destroy(*first);
        pooled.Frames(1);
    }
    ASSERT_EQ(pooled.engine.keptCopies(pooled.Burst()), 1u);
    if (life.replaceTemplate) pooled.loader.AddTemplate("Burst", replaced);
    pooled.log.clear();
    Object* b = pooled.Spawn();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(pooled.engine.keptCopies(pooled.Burst()), 0u);  // built from the kept storage
    pooled.Frames(3);

    EXPECT_EQ(Snapshot(*b, pooled.registry), expected);
    EXPECT_EQ(pooled.log, fresh.log);  // Awake, OnEnable, Start, Update, LateUpdate: same objects, same order
    EXPECT_EQ(pooled.engine.objectCount(), fresh.engine.objectCount());
    ASSERT_EQ(pooled.engine.roots().size(), fresh.engine.roots().size());
    for (size_t i = 0; i < fresh.engine.roots().size(); ++i) EXPECT_EQ(pooled.engine.roots()[i]->name(), fresh.engine.roots()[i]->name());
}

INSTANTIATE_TEST_SUITE_P(
    AfterALife, KeptCopy,
    ::testing::Values(
        Life{"DestroyedAtOnce", [](World&, Object&) {}},
        Life{"FieldsStateAndShapeChanged",
             [](World& w, Object& copy) {
                 Probe* probe = copy.Get<Probe>();
                 probe->label = "changed in play, and long enough to need the heap";
                 probe->counts.assign(40, 9);
                 probe->targets.clear();
                 probe->onPress.Invoke();
                 copy.Get<Tally>()->weight = 0;
                 copy.SetName("Renamed while it lived, with a longer name");
                 copy.FindChild("Sparks/Tail")->SetActive(true);
                 copy.FindChild(kQuiet)->Get<Tally>()->SetEnabled(true);
                 copy.FindChild("Rider")->Get<Spring>()->SetEnabled(false);
                 copy.Add<Spring>().stiffness = 11;
                 w.engine.CreateObject("Added in play", &copy).Add<Tally>();
                 w.Frames(2);
             }},
        Life{"PartsTakenOutOrDestroyedFirst",
             [](World& w, Object& copy) {
                 Object* quiet = copy.FindChild(kQuiet);
                 quiet->SetParent(nullptr);
                 w.engine.Destroy(*quiet);
                 w.engine.Destroy(*copy.FindChild("Rider/Foot"));
                 w.engine.Destroy(*copy.Get<Tally>());
                 w.Frames(1);
             }},
        Life{"TemplateReplacedBeforeTheNextCopy", [](World&, Object&) {}, true},
        Life{"WarmedWithoutLiving", [](World&, Object&) {}, false, true}),
    [](const ::testing::TestParamInfo<Life>& info) { return std::string(info.param.what); });

TEST(KeptCopies, ReferencesToADestroyedCopyStayEmptyWhenItsStorageIsReused) {
    World w;
    Object* first = w.Spawn();
    ASSERT_NE(first, nullptr);
    Ref<Object> oldRoot = first;
    Ref<Object> oldSparks = first->FindChild("Sparks");
    Ref<Spring> oldSpring = first->FindChild("Sparks")->Get<Spring>();
    Ref<Component> oldBinding = first->Get<Probe>()->onPress.target;
    w.engine.Destroy(*first);
    w.Frames(1);

    Object* next = w.Spawn();
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(oldRoot);
    EXPECT_FALSE(oldSparks);
    EXPECT_FALSE(oldSpring);
    EXPECT_FALSE(oldBinding);
    // The new copy's own references lead into the new copy.
    Probe* probe = next->Get<Probe>();
    EXPECT_EQ(probe->target.Get(), next->FindChild("Sparks"));
    EXPECT_EQ(probe->spring.Get(), next->FindChild("Rider/Foot")->Get<Spring>());
    EXPECT_EQ(probe->onPress.target.Get(), next->FindChild("Sparks")->Get<Spring>());
    probe->onPress.Invoke();
    EXPECT_EQ(next->FindChild("Sparks")->Get<Spring>()->presses, 1);
}

TEST(KeptCopies, AtMostAFewPerTemplateAreKeptAndCopiesMadeOtherwiseAreNot) {
    World w;
    std::vector<Object*> copies;
    for (size_t i = 0; i < Engine::kMaxKeptCopies + 3; ++i) copies.push_back(w.Spawn());
    // A copy built by hand (not spawned) and a scene's template instance are not kept.
    Object& byHand = w.Burst().Build(w.engine, nullptr);
    w.engine.Activate(byHand);
    for (Object* c : copies) w.engine.Destroy(*c);
    w.engine.Destroy(byHand);
    w.Frames(1);
    EXPECT_EQ(w.engine.keptCopies(w.Burst()), Engine::kMaxKeptCopies);
    EXPECT_EQ(w.engine.objectCount(), 2u);  // the scene's two
    for (size_t i = 0; i < Engine::kMaxKeptCopies + 1; ++i) ASSERT_NE(w.Spawn(), nullptr);
    EXPECT_EQ(w.engine.keptCopies(w.Burst()), 0u);
}

}  // namespace
}  // namespace datatest
