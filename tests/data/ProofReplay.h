#pragma once
// Replays a level's committed proof (data/proofs/<Level>.txt) headless from the moment its scene loads,
// the way tests/game/runs does, and reports how the ride went: finished or not, the level clock at the
// line, and how many times the rider died on the way.

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/InputModule.h"
#include "engine/input/InputScript.h"
#include "game/levels/FinishCanvas.h"
#include "game/levels/LevelManager.h"
#include "game/levels/MedalStatus.h"
#include "game/menus/PogoSpawner.h"
#include "game/player/CameraController.h"
#include "game/player/FollowerUI.h"
#include "tests/support/GameWorld.h"

namespace test {

struct ProofResult {
    bool readable = false;  // the proof file exists and parses
    bool finished = false;  // the finish screen opened
    float time = 0;         // the level clock when it did
    int deaths = 0;         // death sounds played on the way
    int coins = 0;          // coins picked up on the way
    float lastX = 0;        // where the rider was at the end
};

class ProofReplay {
public:
    static constexpr float kDt = 1.0f / 60.0f;

    ProofReplay() : world("", ScriptSource()) {}
    ~ProofReplay() {
        game::PogoSpawner::Instance = nullptr;
        game::FollowerUI::Instance = nullptr;
        game::CameraController::Instance = nullptr;
        game::LevelManager::Instance = nullptr;
        game::MedalStatus::Instance = nullptr;
    }

    static std::string ProofPath(const std::string& level) {
        return std::string(SPRINGLINE_SOURCE_DIR) + "/data/proofs/" + level + ".txt";
    }

    /// Loads `level`, plays its proof and rides until the finish screen opens or `limit` seconds pass.
    ProofResult Ride(const std::string& level, float limit) {
        ProofResult r;
        world.Load(level);
        if (!std::filesystem::exists(ProofPath(level))) return r;
        // A proof counts from its scene's load, the input clock from the start of the run.
        world.runtime().input().SetScript(engine::InputScript::Load(ProofPath(level)).Shifted(world.engine().time.unscaledTime));
        r.readable = true;
        const int frames = static_cast<int>(limit / kDt + 0.5f);
        for (int i = 0; i < frames && !r.finished; ++i) {
            world.Frames(1, kDt);
            r.finished = world.engine().FindComponent<game::FinishCanvas>() != nullptr;
        }
        if (game::LevelManager* lm = game::LevelManager::Instance.Get()) {
            r.time = lm->CurrentTime;
            r.coins = lm->CoinsCollected;
        }
        r.deaths = world.runtime().audio().PlayCount("death");
        if (auto* s = game::PogoSpawner::Instance.Get(); s && s->SelectedPogoInstance)
            r.lastX = s->SelectedPogoInstance->transform().position().x;
        return r;
    }

    GameWorld world;

private:
    static engine::InputModule::Options ScriptSource() {
        engine::InputModule::Options o;
        o.source = engine::InputModule::Source::Script;
        return o;
    }
};

}  // namespace test
