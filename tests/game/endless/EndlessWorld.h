#pragma once
// A headless endless scene from tests/game/endless/data: a floating rider at (0, 1) (gravity off), the
// start house at x = 0 with its end 10 units on, segments of 10 units per stage list (S1a/S1b ...
// S5a/S5b, power-up P1), a chain cap of 5, a palette of two materials (Red, Blue), the in-run canvas
// with its displays, a notification bubble, a trailing wall at (-10, 0) and a coin at (0, 4).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/Text.h"
#include "game/core/GameDataTarvo.h"
#include "game/endless/EndlessModeManager.h"
#include "game/endless/EndlessObstacle.h"
#include "game/levels/FinishCanvas.h"
#include "game/player/FollowerUI.h"
#include "game/player/PogoController.h"
#include "game/player/PogoSpawner.h"
#include "tests/support/GameWorld.h"

namespace endlesstest {

inline std::string DataDir() { return std::string(SPRINGLINE_SOURCE_DIR) + "/tests/game/endless/data"; }

constexpr float kStep = 0.02f;

struct Records {
    int gold = 0, silver = 0, bronze = 0;
};

class EndlessWorld : public ::testing::Test {
protected:
    void SetUp() override { world = std::make_unique<test::GameWorld>(DataDir()); }

    /// Stores the records and 25 finished levels, then loads the endless scene with gravity off.
    void Load(Records r = {}, int levelsFinished = 25, const char* scene = "Endless") {
        game::GameDataTarvo::SetLevelsFinished(levelsFinished);
        game::GameDataTarvo::SetEndlessModeGold(r.gold);
        game::GameDataTarvo::SetEndlessModeSilver(r.silver);
        game::GameDataTarvo::SetEndlessModeBronze(r.bronze);
        world->Load(scene);
        world->runtime().physics().SetGravity({0, 0});
    }

    engine::Engine& E() { return world->engine(); }
    void Frames(int n) { world->Frames(n, kStep); }
    game::EndlessModeManager& M() { return *game::EndlessModeManager::Instance; }
    game::PogoController& Pogo() { return *game::PogoSpawner::Instance->SelectedPogoController; }
    /// Puts the rider at `p` and runs one frame.
    void MoveTo(engine::Vec3 p) {
        Pogo().object().transform().SetPosition(p);
        Frames(1);
    }
    const std::string& Label(const char* path) { return E().Find("GameCanvasEndless")->FindChild(path)->Get<engine::Text>()->text; }
    game::FinishCanvas* Screen() {
        engine::Object* o = E().FindWithTag("FinishScreen");
        return o ? o->Get<game::FinishCanvas>() : nullptr;
    }
    static Records Stored() {
        return {game::GameDataTarvo::EndlessModeGold(), game::GameDataTarvo::EndlessModeSilver(),
                game::GameDataTarvo::EndlessModeBronze()};
    }

    std::unique_ptr<test::GameWorld> world;
};

}  // namespace endlesstest
