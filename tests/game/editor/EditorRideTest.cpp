// A level made only through editor commands is a real level: it passes the level checks and its proof,
// replayed headless through the touch input, rides it to the finish in the game itself.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/input/InputScript.h"
#include "game/core/GameDataTarvo.h"
#include "game/editor/LevelDocument.h"
#include "game/editor/LevelLoading.h"
#include "game/levels/FinishCanvas.h"
#include "game/levels/LevelManager.h"
#include "tests/support/LevelRun.h"

namespace {

using game::LevelDocument;

// From the editor's new level: a longer ground with a hill and a step, a second track, coins, a
// checkpoint, the finish moved on, medal times.
LevelDocument MadeByCommands(const engine::ComponentRegistry& registry) {
    LevelDocument d = LevelDocument::New();
    const size_t ground = *d.Find("Track1");
    d.MovePoint(ground, 1, {90, 0});
    d.InsertPoint(ground, 1, {20, 0});
    d.InsertPoint(ground, 2, {26, 1.2f});
    d.InsertPoint(ground, 3, {32, 0});
    d.InsertPoint(ground, 4, {50, 0});
    d.InsertPoint(ground, 5, {50, 0.6f});
    d.SetTrackStyle(ground, "Canyon");
    const size_t more = d.AddTrack("Meadow", {{90, 0}, {110, 0.5f}, {130, 0.5f}});
    // The two tracks meet end to end: no walls between them.
    for (size_t t : {ground, more}) d.SetField(t, "Track", "walls", false, registry);
    d.Move(*d.Find("DeathBounds"), {57.5f, -16});
    d.SetField(*d.Find("DeathBounds"), "BoxCollider2D", "size", nlohmann::json::array({150, 4}), registry);
    d.Move(*d.Find("Checkpoint1"), {70, 0.6f});
    d.Move(*d.Find("FinishLine"), {120, 0.5f});
    for (float x : {12.0f, 40.0f, 100.0f}) d.Place("Coin", {x, 2});
    d.SetMedalTimes(22, 31);
    return d;
}

TEST(EditorRide, ALevelMadeByCommandsRidesToTheFinish) {
    test::LevelRun run;
    const LevelDocument level = LevelDocument::Parse(MadeByCommands(run.world.runtime().registry).Text(), "made by commands");
    if (const char* out = std::getenv("SPRINGLINE_EDITOR_LEVEL_OUT")) {
        // Writes the level for the pilot to fly a new proof from.
        std::ofstream(out) << level.Text();
    }
    auto& engine = run.world.engine();
    auto& loader = run.world.runtime().loader();
    EXPECT_EQ(game::Messages(game::CheckLevelDocument(engine, loader, level, "my/Commands", "made by commands")),
              std::vector<std::string>{});

    game::LoadLevel(engine, loader, level, "my/Commands", "made by commands");
    const std::string proof = std::string(SPRINGLINE_SOURCE_DIR) + "/tests/game/editor/CommandsLevel.txt";
    run.Play(engine::InputScript::Load(proof).Shifted(engine.time.unscaledTime));
    const bool finished =
        run.RunUntil([&] { return engine.FindComponent<game::FinishCanvas>() != nullptr; }, 60);
    ASSERT_TRUE(finished) << "the rider stopped at x = " << run.riderX();
    EXPECT_EQ(run.world.runtime().audio().PlayCount("death"), 0);
    EXPECT_LT(game::LevelManager::Instance->CurrentTime, level.goldTime());
}

}  // namespace
