// The Playground played from its committed input script: the rider bounces, flips, takes the first
// checkpoint, falls into the pit and comes back at that checkpoint.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/input/InputScript.h"
#include "tests/game/playground/RiderRun.h"

namespace {

engine::InputModule::Options Proof() {
    engine::InputModule::Options o;
    o.source = engine::InputModule::Source::Script;
    o.script = engine::InputScript::Load(std::string(SPRINGLINE_SOURCE_DIR) + "/data/proofs/playground.txt");
    return o;
}

TEST(PlaygroundProof, BouncesFlipsTakesACheckpointFallsIntoThePitAndRespawnsThere) {
    test::RiderRun run("pogo01", Proof());
    run.Run(14);

    // The default model in a level's mode, bouncing by itself from the first landing on.
    EXPECT_EQ(run.pogo->pogoMode, game::PogoController::PogoMode::Trials);
    const auto bounces = run.All("bounce");
    ASSERT_GE(bounces.size(), 6u);
    EXPECT_LT(bounces.front()->time, 1.0f);

    const auto* flip = run.First("notice", "Flip!");
    ASSERT_NE(flip, nullptr) << "the held tilt after the second bounce turns the rider over";
    const auto* checkpoint = run.First("checkpoint");
    ASSERT_NE(checkpoint, nullptr);
    EXPECT_EQ(checkpoint->detail, "Checkpoint1");
    EXPECT_NE(run.First("notice", "Checkpoint!"), nullptr);
    EXPECT_LT(flip->time, checkpoint->time);

    const auto deaths = run.All("death");
    ASSERT_EQ(deaths.size(), 1u) << "one death in the pit, none on the way";
    const engine::Vec3 where = deaths.front()->position;
    EXPECT_GT(where.x, 30);  // the pit spans x 30..37 and sinks below the ground line
    EXPECT_LT(where.x, 37);
    EXPECT_LT(where.y, 0.5f);
    EXPECT_GT(deaths.front()->time, checkpoint->time);

    const auto respawns = run.All("respawn");
    ASSERT_EQ(respawns.size(), 1u);
    EXPECT_NEAR(respawns.front()->time - deaths.front()->time, 2.5f, 1.5f * test::RiderRun::kDt);
    // Back at Checkpoint1's respawn point, not at the start.
    engine::Object* cp = run.world.engine().Find("Checkpoint1");
    ASSERT_NE(cp, nullptr);
    const engine::Vec3 spot = cp->FindChild("RespawnPoint")->transform().position();
    EXPECT_NEAR(respawns.front()->position.x, spot.x, 1e-3f);
    EXPECT_NEAR(respawns.front()->position.y, spot.y, 1e-3f);

    // After the respawn nothing is touched: the rider bounces on in place, upright and alive.
    int after = 0;
    for (const auto* b : bounces)
        if (b->time > respawns.front()->time) ++after;
    EXPECT_GE(after, 2);
    EXPECT_FALSE(run.pogo->isDead);
    EXPECT_NEAR(run.position().x, spot.x, 0.5f);
    EXPECT_NEAR(run.angle(), 0, 5);

    EXPECT_EQ(run.Problems(), std::vector<std::string>{});

    // What the player hears follows the same story.
    const auto& audio = run.world.runtime().audio();
    EXPECT_EQ(audio.PlayCount("checkpoint"), 1);
    EXPECT_EQ(audio.PlayCount("death"), 1);
    EXPECT_EQ(audio.PlayCount("bounce"), static_cast<int>(bounces.size()));
}

}  // namespace
