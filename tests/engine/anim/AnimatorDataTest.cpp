// Controllers reached by name from scene data through the asset provider.

#include <filesystem>
#include <fstream>

#include "AnimFixture.h"
#include "engine/data/DataLoader.h"

namespace animtest {
namespace {

namespace fs = std::filesystem;

// Drives animators whose controller is named in scene data, from a JSON file on disk through the
// asset library and data loader to a bound, running state. The fixture makes a temporary asset
// folder and registers it before the test body runs, so a test first writes its controller files,
// then loads a scene that names them, and only then advances frames. The closing test uses the
// base fixture directly, with the controller that ships in the source tree.
class AnimatorData : public AnimFixture {
protected:
    AnimatorData() {
        // The test's name is part of the path, so removing one test's folder leaves the others'
        // files alone.
        dir = fs::temp_directory_path() / ("springline-anim-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "assets" / "animations");
        AddAnimationAssets(assets, registry, dir.string());
    }
    ~AnimatorData() override { fs::remove_all(dir); }

    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / "assets" / "animations" / (name + ".json")) << text;
    }
    // Building and activating are separate steps: when the data is bad, BuildFromString throws
    // before any root is activated.
    std::vector<Object*> Load(std::string_view json) {
        std::vector<Object*> roots = loader.BuildFromString(engine, json, "scene.json");
        for (Object* r : roots) engine.Activate(*r);
        return roots;
    }

    fs::path dir;
    // Declared before the loader, which is constructed from it, and so also destroyed after it.
    AssetLibrary assets;
    DataLoader loader{"", registry, assets};
};

TEST_F(AnimatorData, SceneFieldNamesAControllerFile) {
    Write("Pulse", R"({ "defaultState": "Pulse", "states": [ { "name": "Pulse", "length": 1, "loop": true, "tracks": [
        { "path": "Glow", "component": "Tint", "field": "color.a", "keys": [[0, 0], [0.5, 1], [1, 0]] } ] } ] })");
    std::vector<Object*> roots = Load(R"({ "objects": [ { "name": "Lamp",
        "components": [ { "type": "Animator", "controller": "Pulse", "unscaledTime": true } ],
        "children": [ { "name": "Glow", "components": [ { "type": "Tint" } ] } ] } ] })");
    ASSERT_EQ(roots.size(), 1u);
    auto* anim = roots[0]->Get<Animator>();
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->bindErrors().empty());
    EXPECT_EQ(anim->CurrentState(), "Pulse");
    engine.time.timeScale = 0;
    // With the time scale at 0 only unscaledTime can move the clock. One frame starts it and 15
    // more make 0.25 s, halfway from alpha 0 to the key of 1 at 0.5 s.
    Frames(1 + 15);
    EXPECT_NEAR(roots[0]->FindChild("Glow")->Get<Tint>()->color.a, 0.5f, 1e-3);
}

TEST_F(AnimatorData, MissingOrBrokenControllerStopsTheSceneLoad) {
    Write("Broken", R"({ "states": [ { "name": "Close", "tracks": [ { "property": "scale" } ] } ] })");
    // Returns the error text, or "loaded" when nothing was thrown, so an unexpected success fails
    // the searches below and shows up in their output.
    auto error = [&](const char* controllerName) -> std::string {
        try {
            Load(fmt::format(R"({{ "objects": [ {{ "name": "Gate", "components": [ {{ "type": "Animator", "controller": "{}" }} ] }} ] }})",
                             controllerName));
        } catch (const DataError& e) {
            return e.what();
        }
        return "loaded";
    };
    const std::string broken = error("Broken");
    // The track gives no path, and the message shows the animator's own object as ".".
    EXPECT_NE(broken.find("Broken.json: state \"Close\" › track 0 (. › scale): \"keys\" must be a non-empty array"), std::string::npos)
        << broken;
    const std::string missing = error("Nowhere");
    EXPECT_NE(missing.find("\"Nowhere\""), std::string::npos) << missing;
    EXPECT_NE(error("../Broken"), "loaded");
}

}  // namespace
}  // namespace animtest

namespace animtest {
namespace {

TEST_F(AnimFixture, ShippedPulseControllerLoadsAndPops) {
    AssetLibrary assets;
    AddAnimationAssets(assets, registry, std::string(SPRINGLINE_SOURCE_DIR) + "/data");
    const AnimatorController* pulse = assets.Get<AnimatorController>("Pulse");
    ASSERT_NE(pulse, nullptr);
    animator->SetController(pulse);
    EXPECT_EQ(animator->CurrentState(), "Pulse");
    animator->Play("Pop");
    Frames(1 + 6);  // 0.1 s: the top of the pop
    EXPECT_NEAR(root->transform().localScale().x, 1.4f, 1e-3);
    // A third of a second more outlasts the pop, and the state goes back to Pulse without another
    // Play.
    Frames(20);
    EXPECT_EQ(animator->CurrentState(), "Pulse");
}

}  // namespace
}  // namespace animtest
