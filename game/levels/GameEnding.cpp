#include "game/levels/GameEnding.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Schema.h"

namespace game {

void GameEnding::Describe(engine::Schema<GameEnding>& s) { s.Operation("Open", &GameEnding::Open); }

void GameEnding::Load(engine::Engine& e) {
    // The finish screen may have frozen nothing, but the endless announcement or a pause could have.
    e.time.timeScale = 1;
    if (e.BuildIndexOf(SceneName) >= 0) {
        e.LoadScene(SceneName);
        return;
    }
    engine::Log::Warning("the build has no \"{}\" scene: back to the menu after the last level", SceneName);
    e.LoadScene("MainMenu");
}

void GameEnding::Open() { Load(engine()); }

}  // namespace game
