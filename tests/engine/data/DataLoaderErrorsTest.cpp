// Bad data: each case must name the place (file, object path, component, field) exactly and say what
// was expected, and must leave no object behind however far the build got.

#include <gtest/gtest.h>

#include <utility>

#include "DataFixture.h"
#include "tests/support/TestSupport.h"

namespace datatest {
namespace {

// One row of the table: the templates are added, the scene is loaded, and the resulting message is
// checked against place and detail.
struct ErrorCase {
    // Becomes part of the generated test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    // Pairs of template name and JSON. Order does not matter for references between them: in
    // TemplateCycle, "A" names "B" before "B" has been added.
    std::vector<std::pair<const char*, const char*>> templates;
    const char* scene;
    // Errors in a scene start with the file name; errors in a template start with the template's
    // name and a path from its own root.
    const char* place;   // the message starts with this, then ": "
    const char* detail;  // and contains this
};

// Has a child "Foot", so that the misspelled override path "Fot" is a near miss and not a path
// into an empty template.
const char* const kPogo = R"({ "name": "Pogo", "components": [ { "type": "Spring" } ], "children": [ { "name": "Foot" } ] })";

const ErrorCase kErrorCases[] = {
    {"UnknownComponentType", {},
     R"({ "objects": [ { "name": "Player", "components": [ { "type": "Sprng" } ] } ] })",
     "test.json: Player › components[0]", R"(unknown component type "Sprng" (did you mean "Spring"?))"},
    {"UnknownField", {},
     R"({ "objects": [ { "name": "Player", "children": [ { "name": "Foot",
          "components": [ { "type": "Spring", "stifness": 2 } ] } ] } ] })",
     "test.json: Player/Foot › Spring", R"(unknown field "stifness" (did you mean "stiffness"?) (fields of Spring: stiffness, anchor))"},
    {"WrongValueType", {},
     R"({ "objects": [ { "name": "Player", "components": [ { "type": "Probe", "speed": "fast" } ] } ] })",
     "test.json: Player › Probe.speed", R"(expected a number, got a string ("fast"))"},
    {"WrongValueTypeInList", {},
     R"({ "objects": [ { "name": "Player", "components": [ { "type": "Probe", "counts": [1, 2.5] } ] } ] })",
     "test.json: Player › Probe.counts[1]", "expected a whole number, got a number (2.5)"},
    {"WrongEnabledType", {},
     R"({ "objects": [ { "name": "Player", "components": [ { "type": "Probe", "enabled": 1 } ] } ] })",
     "test.json: Player › Probe.enabled", "expected true or false, got a number (1)"},
    {"MissingTemplateInstance", {},
     R"({ "objects": [ { "template": "Pogo9", "name": "P1" } ] })",
     "test.json: P1 › template", R"(no template named "Pogo9")"},
    {"MissingTemplateInField", {{"Coin", R"({ "name": "Coin" })"}},
     R"({ "objects": [ { "name": "Spawner", "components": [ { "type": "Probe", "prefabs": ["Coin", "pogo09"] } ] } ] })",
     "test.json: Spawner › Probe.prefabs[1]", R"(no template named "pogo09")"},
    {"BadPath", {},
     R"({ "objects": [ { "name": "Player", "components": [ { "type": "Probe", "target": "Canvas/Pause" } ] },
                       { "name": "Canvas" } ] })",
     "test.json: Player › Probe.target", R"(no object at "Canvas/Pause")"},
    {"PathWithoutTheComponent", {},
     R"({ "objects": [ { "name": "Player", "components": [ { "type": "Probe", "spring": "Canvas" } ] },
                       { "name": "Canvas" } ] })",
     "test.json: Player › Probe.spring", R"(the object at "Canvas" has no Spring component)"},
    {"BadPathInsideTemplate", {{"Pogo", R"({ "components": [ { "type": "Spring", "anchor": "Foot/Toe" } ] })"}},
     R"({ "objects": [ { "template": "Pogo" } ] })",
     R"(template "Pogo": Pogo › Spring.anchor)", R"(no object at "Foot/Toe")"},
    {"UnknownEnumName", {},
     R"({ "objects": [ { "name": "Player", "components": [ { "type": "Probe", "mode": "Endles" } ] } ] })",
     "test.json: Player › Probe.mode", R"(no value named "Endles" (did you mean "Endless"?); expected one of Trials, Endless, Menu)"},
    {"TemplateCycle",
     {{"A", R"({ "name": "A", "children": [ { "template": "B" } ] })"}, {"B", R"({ "name": "B", "children": [ { "template": "A" } ] })"}},
     R"({ "objects": [ { "name": "Level" }, { "template": "A" } ] })",
     R"(template "B": B/A › template)", R"(the template "A" includes itself (A → B → A))"},
    {"TemplateIncludingItself", {{"Loop", R"({ "children": [ { "name": "Inner", "children": [ { "template": "Loop" } ] } ] })"}},
     R"({ "objects": [ { "template": "Loop" } ] })",
     R"(template "Loop": Loop/Inner/Loop › template)", R"(the template "Loop" includes itself (Loop → Loop))"},
    {"CycleInATemplateOnlyAFieldNames", {{"Burst", R"({ "children": [ { "name": "Spark", "children": [ { "template": "Burst" } ] } ] })"}},
     R"({ "objects": [ { "name": "Spawner", "components": [ { "type": "Probe", "prefab": "Burst" } ] } ] })",
     R"(template "Burst": Burst/Spark/Burst › template)",
     "the template \"Burst\" includes itself (Burst → Burst); a template may name itself in a template field, but not contain a copy "
     "of itself\n  in the template named at test.json: Spawner › Probe.prefab"},
    {"CycleReachedThroughTwoFields",
     {{"Gun", R"({ "components": [ { "type": "Probe", "prefabs": ["Gun", "Shot"] } ] })"},
      {"Shot", R"({ "children": [ { "template": "Trail" } ] })"},
      {"Trail", R"({ "children": [ { "template": "Shot" } ] })"}},
     R"({ "objects": [ { "name": "Turret", "components": [ { "type": "Probe", "prefab": "Gun" } ] } ] })",
     R"(template "Trail": Trail/Shot › template)", R"(the template "Shot" includes itself (Shot → Trail → Shot))"},
    {"MissingTemplateInsideAFieldsTemplate", {{"Gun", R"({ "children": [ { "template": "Shott" } ] })"}},
     R"({ "objects": [ { "name": "Turret", "components": [ { "type": "Probe", "prefab": "Gun" } ] } ] })",
     R"(template "Gun": Gun/Shott › template)", R"(no template named "Shott")"},
    {"InvalidJson", {},
     "{\n  \"objects\": [\n    { \"name\": }\n  ]\n}",
     "test.json:3:15", "invalid JSON"},
    {"DuplicateKey", {},
     R"({ "objects": [ { "name": "A", "name": "B" } ] })",
     "test.json:1:31", R"(the key "name" appears twice in one object)"},
    {"DuplicateKeySpelledWithAnEscape", {},
     R"({ "objects": [ { "name": "A", "n\u0061me": "{B" } ] })",
     "test.json:1:31", R"(the key "name" appears twice in one object)"},
    {"OverridePathNotInTemplate", {{"Pogo", kPogo}},
     R"({ "objects": [ { "template": "Pogo", "name": "P1", "overrides": { "Fot": { "active": false } } } ] })",
     R"(test.json: P1 › overrides["Fot"])", R"(the copy of "Pogo" has no object at "Fot")"},
    {"BadValueInsideTemplate", {{"Coin", R"({ "components": [ { "type": "Spring", "stiffness": "soft" } ] })"}},
     R"({ "objects": [ { "name": "Before" }, { "template": "Coin", "name": "C1" } ] })",
     R"(template "Coin": Coin › Spring.stiffness)", "expected a number, got a string (\"soft\")\n  in the copy of \"Coin\" at test.json: C1"},
    {"BindingUnknownOperation", {},
     R"({ "objects": [ { "name": "Player", "components": [ { "type": "Probe",
          "onPress": { "target": "Player", "component": "Spring", "operation": "Jump" } } ] } ] })",
     "test.json: Player › Probe.onPress.operation", R"(Spring has no operation "Jump" (operations: Press))"},
    {"BindingTargetWithoutTheComponent", {},
     R"({ "objects": [ { "name": "Player", "components": [ { "type": "Probe",
          "onPress": { "target": "Player", "component": "Spring", "operation": "Press" } } ] } ] })",
     "test.json: Player › Probe.onPress.target", R"(the object at "Player" has no Spring component)"},
    {"MissingAsset", {},
     R"({ "objects": [ { "name": "Player", "components": [ { "type": "Probe", "sprite": "villain" } ] } ] })",
     "test.json: Player › Probe.sprite", R"(no datatest::Sprite asset named "villain")"},
    {"BrokenAsset", {},
     R"({ "objects": [ { "name": "Player", "components": [ { "type": "Probe", "sprite": "broken" } ] } ] })",
     "test.json: Player › Probe.sprite", "sprites.json: broken: no pixels"},
    {"ColourOutOfRange", {},
     R"({ "objects": [ { "name": "Player", "components": [ { "type": "Probe", "tint": [255, 0, 0] } ] } ] })",
     "test.json: Player › Probe.tint", "colour parts go from 0 to 1, got 255"},
    {"UnknownObjectKey", {},
     R"({ "objects": [ { "name": "Player", "positon": [1, 2] } ] })",
     "test.json: Player", R"(unknown key "positon" (did you mean "position"?))"},
    {"BadPosition", {},
     R"({ "objects": [ { "name": "Player", "position": "up" } ] })",
     "test.json: Player › position", R"(expected a position [x, y] or [x, y, z], got a string ("up"))"},
    {"OverridesOnAPlainObject", {},
     R"({ "objects": [ { "name": "Player", "overrides": { "Foot": {} } } ] })",
     "test.json: Player › overrides", "not a template instance"},
};

// Joins the data fixture with the table, so each row runs with its own registry, loader and engine
// and cannot be affected by another row's templates.
class LoaderErrors : public DataFixture, public ::testing::WithParamInterface<ErrorCase> {};

// Loads a row's scene, which must fail, then checks both the message and that the engine is empty.
TEST_P(LoaderErrors, NameThePlaceAndLeaveNothingBehind) {
    const ErrorCase& c = GetParam();
    // This runs outside LoadError's try block, so a template with bad content must be accepted
    // here and fail only once a scene uses it.
    for (const auto& [name, json] : c.templates) loader.AddTemplate(name, json);
    const std::string message = LoadError(c.scene);
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // test. The added ": " makes the place match to its end: "Probe.counts" would not pass for
    // "Probe.counts[1]".
    EXPECT_EQ(message.rfind(std::string(c.place) + ": ", 0), 0u) << message;
    // Detail may sit anywhere after the place, so a row can leave out the tail of a long message,
    // such as the list of operations or the line about the copy.
    EXPECT_NE(message.find(c.detail), std::string::npos) << message;
    // Some rows put a good object ahead of the bad one, such as "Before" in
    // BadValueInsideTemplate, so what was already built has to be removed too.
    EXPECT_EQ(engine.objectCount(), 0u);
    EXPECT_TRUE(engine.roots().empty());
}

// Names each test after its row, so a failure shows the case by name and not by its index.
INSTANTIATE_TEST_SUITE_P(Table, LoaderErrors, ::testing::ValuesIn(kErrorCases),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// Nesting this deep could exhaust the stack of a recursive reader, so the depth limit has to stop
// it first and report it like other bad data.
TEST_F(DataFixture, DeeplyNestedJsonIsADataErrorNotACrash) {
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    // The name is used only for the trace that tells which input failed.
    struct Case {
        const char* name;
        std::string json;
    };
    // The first two are well formed, so depth is the only thing wrong with their syntax. Each
    // level of the children chain opens an object and a list, so 4000 levels nest about 8000 deep.
    // The last is never closed, and the limit must still be reported before the missing brackets
    // are.
    const Case cases[] = {
        {"ChildrenChain", R"({ "objects": [ )" + repeat(R"({ "name": "A", "children": [ )", 4000) + repeat("] }", 4000) + " ] }"},
        {"ListsInAField", R"({ "objects": [ { "components": [ { "type": "Probe", "counts": )" + repeat("[", 50000) +
                              repeat("]", 50000) + " } ] } ] }"},
        {"UnclosedLists", repeat("[", 100000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = LoadError(c.json);
        EXPECT_EQ(message.rfind("test.json:1:", 0), 0u) << message.substr(0, 200);
        EXPECT_EQ(engine.objectCount(), 0u);
        // Built from the constant, so the test still holds when the limit changes.
        EXPECT_NE(message.find("nest more than " + std::to_string(kMaxJsonDepth) + " deep"), std::string::npos) << message.substr(0, 200);
    }
}

// The limit counts the objects that would result, not those written in the file, so a short scene
// full of copies is held to it as well.
TEST_F(DataFixture, AScenePastTheObjectLimitIsRefusedWhetherWrittenOutOrCopied) {
    // Puts the comma before every item but the first, since JSON allows none at the end.
    auto list = [](const std::string& item, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += (i ? ", " : "") + item;
        return out;
    };
    // One root and 63 boxes make 64 objects per copy.
    loader.AddTemplate("Crowd", R"({ "children": [ )" + list(R"({ "name": "Box" })", 63) + " ] }");  // 64 objects
    const std::string copy = R"({ "template": "Crowd" })";
    // The first scene writes out one object too many. The second has only 65 entries, but 65 × 64
    // = 4160 objects, which is over 4096.
    for (const std::string& objects : {list(R"({ "name": "Box" })", kMaxBuildObjects + 1), list(copy, 65)}) {
        const std::string message = LoadError(R"({ "objects": [ )" + objects + " ] }");
        EXPECT_NE(message.find("more than 4096 objects in one scene or copy"), std::string::npos) << message.substr(0, 300);
        EXPECT_EQ(engine.objectCount(), 0u);
    }
    // 64 copies of 64 objects are exactly 4096, so the limit itself is still allowed.
    Load(R"({ "objects": [ )" + list(copy, 64) + " ] }");  // at the limit
    // The exact count also shows that the two refused scenes left nothing in this same engine.
    EXPECT_EQ(engine.objectCount(), kMaxBuildObjects);
}

// The scene names T0 only in a field and makes no copy of it, so the chain has to be followed when
// the scene loads and not at the first spawn.
TEST_F(DataFixture, TemplatesNestingTooDeepAreRefusedAtLoad) {
    // T0 holds a copy of T1, which holds a copy of T2, ...: a chain one longer than the limit.
    const int n = kMaxTemplateNesting + 1;
    // Each template but the last names the next one, which has not been added yet; the last is
    // empty and ends the chain.
    for (int i = 0; i < n; ++i)
        loader.AddTemplate("T" + std::to_string(i),
                           i + 1 < n ? R"({ "children": [ { "template": "T)" + std::to_string(i + 1) + R"(" } ] })" : "{}");
    const std::string message = LoadError(R"({ "objects": [ { "name": "Spawner", "components": [ { "type": "Probe", "prefab": "T0" } ] } ] })");
    // The message spells out the chain, so it is enough to check how it begins.
    EXPECT_NE(message.find("copies of templates nest more than " + std::to_string(kMaxTemplateNesting) + " deep (T0 → T1 → "),
              std::string::npos)
        << message;
    // One level less loads.
    loader.AddTemplate("T0", "{}");
    // Starting from T1 leaves kMaxTemplateNesting templates in the chain, which is just within the
    // limit.
    Load(R"({ "objects": [ { "name": "Spawner", "components": [ { "type": "Probe", "prefab": "T1" } ] } ] })");
    // A depth accepted at load must also be accepted when the copy is really made.
    EXPECT_NE(engine.Spawn(*At("Spawner")->Get<Probe>()->prefab), nullptr);
}

// The broken template is added after the scene has loaded and nothing in the scene names it, so
// its bad reference first comes up in the spawn.
TEST_F(DataFixture, FailedSpawnLeavesTheSceneAsItWas) {
    Load(R"({ "objects": [ { "name": "Holder" } ] })");
    // The bad reference is on the second child, so the copy also has a root and a sound child "A"
    // that must not remain.
    loader.AddTemplate("Broken", R"({ "children": [ { "name": "A" }, { "name": "B", "components": [
                                       { "type": "Watcher", "target": "Missing" } ] } ] })");
    // Taken after loading, so it counts Holder and the comparison below sees only what the spawn
    // left.
    const size_t before = engine.objectCount();
    ::engine::testing::LogCapture log;
    // In the middle of play a broken copy is logged and skipped, never the end of the game.
    EXPECT_EQ(engine.Spawn(*loader.FindTemplate("Broken"), At("Holder")), nullptr);
    // Expects a single error carrying both the name of the template and the reason.
    EXPECT_EQ(log.Count(::engine::Log::Level::Error, {"spawn of \"Broken\" skipped", "no object at \"Missing\""}), 1);
    EXPECT_EQ(engine.objectCount(), before);
    // The total count alone would not show whether Holder still lists a child from the abandoned
    // copy.
    EXPECT_TRUE(At("Holder")->children().empty());
}

TEST_F(DataFixture, BrokenTemplateInAFieldFailsTheSceneNotItsFirstSpawn) {
    // A spawner's prefab is checked when the scene loads, so a typo shows at once.
    loader.AddTemplate("Coin", R"({ "components": [ { "type": "Sprnig" } ] })");
    const std::string message =
        LoadError(R"({ "objects": [ { "name": "Spawner", "components": [ { "type": "Probe", "prefab": "Coin" } ] } ] })");
    // The place is in the template, where the typo has to be corrected, and not at the spawner's
    // field in the scene.
    EXPECT_EQ(message.rfind(R"(template "Coin": Coin › components[0]: unknown component type "Sprnig")", 0), 0u) << message;
    // Spawner itself is sound, but it goes too: one broken template refuses the whole scene.
    EXPECT_EQ(engine.objectCount(), 0u);
}

}  // namespace
}  // namespace datatest
