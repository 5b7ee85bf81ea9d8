// Every field type goes in through the loader and comes out of the inspector as it was written, and
// the inspector's text is stable.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "DataFixture.h"

namespace datatest {
namespace {

using nlohmann::json;

// Builds objects from JSON text through the inherited loader, then compares what InspectObject
// returns for one of them with JSON written out in the test. Comparing a whole object means that a
// field which is added, dropped or printed in another form fails the test too.
class Inspect : public DataFixture {
protected:
    // The first scene names Coin in its prefab fields, so the template is registered here, before
    // a test body calls Load.
    Inspect() { loader.AddTemplate("Coin", R"({ "name": "Coin" })"); }
};

TEST_F(Inspect, EveryFieldTypeRoundTrips) {
    Load(R"({ "objects": [
      { "name": "Canvas", "children": [ { "name": "Actions", "components": [ { "type": "Spring" } ] } ] },
      { "name": "Player", "tag": "Player", "position": [1, 2], "scale": [2, 2, 2], "children": [ { "name": "Hat" } ],
        "components": [ { "type": "Probe", "enabled": false,
          "flag": true, "count": -3, "speed": 0.1, "label": "hi", "offset": [1.5, -2], "size": [1, 2],
          "turn": [0, 0, 90], "tint": "#336699cc", "mode": "Endless", "target": "Canvas", "spring": "Canvas/Actions",
          "prefab": "Coin", "sprite": "hero",
          "onPress": { "target": "Canvas/Actions", "component": "Spring", "operation": "Press" },
          "counts": [1, 2, 3], "targets": ["Canvas", "Player/Hat"], "prefabs": ["Coin", null], "modes": ["Menu", "Trials"],
          "grid": [[1, 2], [], [0.25]] } ] } ] })");

    json got = InspectObject(*At("Player"), registry);
    // This is a copy, so changes to it reach got only when it is assigned back below.
    json probe = got["components"][0];
    // Rotations come back as Euler degrees, equal up to rounding.
    EXPECT_NEAR(probe["turn"][2].get<double>(), 90, 1e-3);
    EXPECT_NEAR(probe["turn"][0].get<double>() + probe["turn"][1].get<double>(), 0, 1e-3);
    // The exact comparison below leaves no room for rounding, so turn is checked with a tolerance
    // and then taken out.
    probe.erase("turn");
    got["components"][0] = probe;

    // Some values come back in a fuller form than they went in: a two-number position or size
    // gains a zero z, and the hex tint becomes fractions of 255, so 33 is 51/255 = 0.2 and cc is
    // 204/255 = 0.8.
    const json expected = json::parse(R"({
      "name": "Player", "path": "Player", "tag": "Player", "activeSelf": true, "activeInHierarchy": true,
      "position": [1, 2, 0], "rotation": [0, 0, 0], "scale": [2, 2, 2], "worldPosition": [1, 2, 0], "children": ["Hat"],
      "components": [ { "type": "Probe", "enabled": false,
        "flag": true, "count": -3, "speed": 0.1, "label": "hi", "offset": [1.5, -2], "size": [1, 2, 0],
        "tint": [0.2, 0.4, 0.6, 0.8], "mode": "Endless", "target": "Canvas", "spring": "Canvas/Actions",
        "prefab": "Coin", "sprite": "hero",
        "onPress": { "target": "Canvas/Actions", "component": "Spring", "operation": "Press" },
        "counts": [1, 2, 3], "targets": ["Canvas", "Player/Hat"], "prefabs": ["Coin", null], "modes": ["Menu", "Trials"],
        "grid": [[1, 2], [], [0.25]] } ] })");
    EXPECT_EQ(got, expected) << got.dump(2);
    EXPECT_EQ(At("Player")->Get<Probe>()->sprite->id, "hero");
}

TEST_F(Inspect, DefaultsNullsAndDeadReferencesReadAsNull) {
    Load(R"({ "objects": [ { "name": "P", "components": [ { "type": "Probe", "target": "Gone", "prefab": null } ] },
                           { "name": "Gone" } ] })");
    // The target is destroyed only after loading, so the field had an object to refer to. In the
    // loop below prefab is an explicit null, and spring, sprite and onPress are not given.
    engine.DestroyImmediate(*At("Gone"));
    const json probe = InspectObject(*At("P"), registry)["components"][0];
    for (const char* field : {"target", "spring", "prefab", "sprite", "onPress"}) EXPECT_TRUE(probe[field].is_null()) << field;
    EXPECT_EQ(probe["mode"], "Trials");
    EXPECT_EQ(probe["tint"], json::parse("[1, 1, 1, 1]"));
}

TEST_F(Inspect, TextIsStableAndFloatsPrintShortest) {
    const char* scene = R"({ "objects": [ { "name": "P", "rotation": 33.3, "position": [0.1, -0.0, 1e-7],
      "components": [ { "type": "Probe", "speed": 0.3, "size": [0.7, 1.1, 2.2] } ] } ] })";
    Load(scene);
    const std::string first = InspectObject(*At("P"), registry).dump();
    // A 0.3 held as a float and widened to double would print as 0.30000001192092896, so this
    // looks for the short text itself.
    EXPECT_NE(first.find(R"("speed":0.3)"), std::string::npos) << first;
    // The -0.0 of the scene must print without its sign.
    EXPECT_NE(first.find(R"("position":[0.1,0.0,1e-07])"), std::string::npos) << first;
    EXPECT_NE(first.find(R"("size":[0.7,1.1,2.2])"), std::string::npos) << first;
    // A second engine building the same data prints the same bytes.
    Engine other;
    for (Object* r : loader.BuildFromString(other, scene, "test.json")) other.Activate(*r);
    EXPECT_EQ(InspectObject(*other.roots()[0], registry).dump(), first);
}

TEST_F(Inspect, UndescribedComponentsShowTheirType) {
    // This type is local to the test and is not registered, so the inspector has no described
    // fields to list for it.
    struct Plain : Component {};
    Object& o = engine.CreateObject("Bare");
    o.Add<Plain>();
    const json j = InspectObject(o, registry);
    ASSERT_EQ(j["components"].size(), 1u);
    // Looking for a substring lets the reported type name carry a scope or other decoration around
    // Plain.
    EXPECT_NE(j["components"][0]["type"].get<std::string>().find("Plain"), std::string::npos);
    EXPECT_EQ(j["components"][0].size(), 2u);  // type and enabled only
}

}  // namespace
}  // namespace datatest
