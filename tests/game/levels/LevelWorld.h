#pragma once
// A headless level from tests/game/levels/data: "Level3" holds a rider floating at x = 0 (gravity off),
// a clock with gold below 10 s and silver below 20 s, the in-level display, the screens, three coins
// at x = 5, 10, 15 and a finish line at x = 30 (its end marker makes x = 30 the 100% point).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/Text.h"
#include "game/core/GameDataTarvo.h"
#include "game/levels/FinishCanvas.h"
#include "game/levels/LevelFinish.h"
#include "game/levels/LevelManager.h"
#include "game/levels/MedalStatus.h"
#include "game/levels/UiActions.h"
#include "game/player/PogoController.h"
#include "game/player/PogoSpawner.h"
#include "tests/support/GameWorld.h"

namespace leveltest {

inline std::string DataDir() { return std::string(SPRINGLINE_SOURCE_DIR) + "/tests/game/levels/data"; }

constexpr float kStep = 0.02f;  // one frame = one physics step

class LevelWorld : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    /// A new world on a new save (the old one goes first: it owns the store the accessors use).
    void Fresh() {
        world.reset();
        world = std::make_unique<test::GameWorld>(DataDir());
    }

    /// Loads a scene with gravity off, so the rider hangs where it is put.
    void Load(const std::string& scene) {
        world->Load(scene);
        world->runtime().physics().SetGravity({0, 0});
    }

    engine::Engine& E() { return world->engine(); }
    void Frames(int n) { world->Frames(n, kStep); }
    void Seconds(float s) { world->Seconds(s, kStep); }
    float TimeScale() { return E().time.timeScale; }

    game::LevelManager& Level() { return *game::LevelManager::Instance; }
    game::PogoController& Pogo() { return *game::PogoSpawner::Instance->SelectedPogoController; }
    engine::Object& PogoObject() { return Pogo().object(); }
    void MovePogo(engine::Vec3 p) { PogoObject().transform().SetPosition(p); }
    game::LevelFinish& Finish() { return *E().Find("Finish")->Get<game::LevelFinish>(); }
    game::UiActions& Ui() { return *E().Find("Ui")->Get<game::UiActions>(); }
    engine::Object* Find(const char* name) { return E().Find(name); }
    /// The label on a scene object found by path ("GameCanvas/Progress").
    const std::string& Label(engine::Object& root, const char* path) {
        return root.FindChild(path)->Get<engine::Text>()->text;
    }

    /// Pretends this scene is another numbered level (name and number as the manager read them).
    void BecomeLevel(int n) {
        Level().levelIndex = n;
        Level().levelName = "Level" + std::to_string(n);
    }
    /// Puts the rider into the finish line with the clock stopped at `seconds`; the trigger fires in
    /// the next physics step, before the clock's next tick.
    void FinishAt(float seconds) {
        Level().CurrentTime = seconds;
        MovePogo({30, 1, 0});
        Frames(1);
    }
    /// The finish screen spawned by the finish line, or nullptr.
    game::FinishCanvas* Screen() {
        engine::Object* o = E().FindWithTag("FinishScreen");
        return o ? o->Get<game::FinishCanvas>() : nullptr;
    }

    std::unique_ptr<test::GameWorld> world;
};

}  // namespace leveltest
