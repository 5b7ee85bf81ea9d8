// Checks every shipped level ("Level" + a number in data/build.json) for the mistakes a level maker can
// make without any other test noticing: a missing or doubled manager, medal times the wrong way round,
// death bounds that cut through the track, a checkpoint that respawns the rider inside the ground, a
// progress bar that never reaches 100 %, and a proof that no longer finishes in gold. The rules are the
// level-checks library's (game/levels/LevelChecks.h), which the level editor runs too.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/data/DataLoader.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/levels/LevelChecks.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelProgressPercentage.h"
#include "game/player/Checkpoint.h"
#include "game/player/DeathBounds.h"
#include "game/player/PogoSpawner.h"
#include "tests/support/GameWorld.h"
#include "tests/support/LevelRun.h"
#include "tests/support/ShippedLevels.h"

namespace {

using game::Messages;

class ShippedLevel : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedLevel, HasOneOfEachManagerAndMedalTimesInOrder) {
    test::GameWorld w;
    ASSERT_NO_THROW(w.Load(GetParam()));
    EXPECT_EQ(Messages(game::ManagerProblems(w.engine())), std::vector<std::string>{});
}

TEST_P(ShippedLevel, GeometryIsSound) {
    test::GameWorld w;
    ASSERT_NO_THROW(w.Load(GetParam()));
    EXPECT_EQ(Messages(game::DeathBoundsProblems(w.engine())), std::vector<std::string>{});
    EXPECT_EQ(Messages(game::RespawnProblems(w.engine())), std::vector<std::string>{});
    EXPECT_EQ(Messages(game::EndMarkerProblems(w.engine())), std::vector<std::string>{});
    EXPECT_EQ(Messages(game::CheckpointProblems(w.engine())), std::vector<std::string>{});
    EXPECT_EQ(Messages(game::FirstPitProblems(w.engine())), std::vector<std::string>{});
}

TEST_P(ShippedLevel, ProofFinishesInGoldWithAtMostTwoDeaths) {
    test::LevelRun run;
    const test::ProofResult r = run.Ride(GetParam(), 120);
    ASSERT_TRUE(r.readable) << "no proof at " << test::LevelRun::ProofPath(GetParam());
    ASSERT_TRUE(r.finished) << "the proof of " << GetParam() << " stops short of the line; the rider is at x = "
                            << r.lastX;
    RecordProperty("proofTime", std::to_string(r.time));
    RecordProperty("deaths", r.deaths);
    RecordProperty("coins", r.coins);
    EXPECT_LT(r.time, game::LevelManager::Instance->goldTime) << "gold must be reachable";
    EXPECT_GT(r.time, 20.0f) << "a real ride, not a shortcut";
    EXPECT_LE(r.deaths, 2);
    // Checkpoints are spaced so that a death costs about 15 s of riding at most.
    RecordProperty("longestStretch", std::to_string(r.longestStretch));
    EXPECT_LE(r.longestStretch, 16.0f) << "a stretch with no checkpoint";
}

INSTANTIATE_TEST_SUITE_P(All, ShippedLevel, ::testing::ValuesIn(test::ShippedLevels()),
                         [](const auto& info) { return info.param; });

// The rules above catch what they are meant to: the same checks on a shipped level with one thing moved.
struct Breakage {
    const char* scene;
    const char* what;
    std::vector<game::LevelProblem> (*check)(engine::Engine&);
    void (*breakIt)(engine::Engine&);
};

const Breakage kBreakages[] = {
    {"Level1", "death bounds raised above the ground", game::DeathBoundsProblems,
     [](engine::Engine& e) {
         auto* d = test::AllInScene<game::DeathBounds>(e).front();
         d->object().transform().SetPosition({d->object().transform().position().x, 0.5f, 0});
     }},
    {"Level1", "death bounds shrunk to half the track", game::DeathBoundsProblems,
     [](engine::Engine& e) {
         auto* d = test::AllInScene<game::DeathBounds>(e).front();
         d->object().Get<engine::BoxCollider2D>()->size.Edit().x *= 0.5f;
     }},
    {"Level2", "a pit's bound floating above the pit floor", game::DeathBoundsProblems,
     [](engine::Engine& e) {
         engine::Object* pit = e.Find("Pit1");
         pit->transform().SetPosition({pit->transform().position().x, -3, 0});
         pit->Get<engine::BoxCollider2D>()->size.Edit().y = 2;
     }},
    // A gate's beam kills through DeathBounds inside its gate and is left out; standing alone it is a bound.
    {"Level23", "a laser gate's beam taken out of its gate to stand alone on the track", game::DeathBoundsProblems,
     [](engine::Engine& e) { e.Find("Gate1")->FindChild("Beam")->SetParent(nullptr); }},
    {"Level1", "a respawn point sunk into the ground", game::RespawnProblems,
     [](engine::Engine& e) {
         auto* cp = test::AllInScene<game::Checkpoint>(e).front();
         const engine::Vec3 p = cp->object().transform().position();
         cp->respawnPoint->transform().SetPosition({p.x, p.y - 0.2f, 0});
     }},
    {"Level1", "the end marker pointing at the start", game::EndMarkerProblems,
     [](engine::Engine& e) {
         test::AllInScene<game::LevelProgressPercentage>(e).front()->endTransform =
             &test::AllInScene<game::PogoSpawner>(e).front()->object();
     }},
    {"Level1", "medal times the wrong way round", game::ManagerProblems,
     [](engine::Engine& e) {
         auto* m = test::AllInScene<game::LevelManager>(e).front();
         m->goldTime = m->silverTime + 1;
     }},
    {"Level1", "the finish line taken away", game::ManagerProblems,
     [](engine::Engine& e) { e.DestroyImmediate(*e.Find("FinishLine")); }},
    {"Level2", "the checkpoint before the first pit taken away", game::FirstPitProblems,
     [](engine::Engine& e) { e.DestroyImmediate(*e.Find("Checkpoint0")); }},
    {"Level1", "every checkpoint of the level taken away", game::CheckpointProblems,
     [](engine::Engine& e) {
         for (auto* c : test::AllInScene<game::Checkpoint>(e))
             if (!c->isStartPoint) e.DestroyImmediate(c->object());
     }},
};

TEST(LevelChecks, EachRuleRejectsALevelThatBreaksIt) {
    for (const Breakage& b : kBreakages) {
        SCOPED_TRACE(b.what);
        test::GameWorld w;
        w.Load(b.scene);
        ASSERT_EQ(Messages(b.check(w.engine())), std::vector<std::string>{}) << b.scene << " passes as shipped";
        b.breakIt(w.engine());
        EXPECT_NE(Messages(b.check(w.engine())), std::vector<std::string>{});
    }
}

}  // namespace
