/*
 * Registers a level document's text with the data loader as a named scene, then has the engine
 * load that scene at once. The check path reuses the same load, so it judges what the engine
 * really built.
 */
#include "game/editor/LevelLoading.h"

namespace game {

std::string PlayerSceneName(const std::string& levelName) { return "my/" + levelName; }

void LoadLevel(engine::Engine& engine, engine::DataLoader& loader, const LevelDocument& level, const std::string& sceneName,
               const std::string& source, std::optional<engine::Vec2> from) {
    // Added before the load below, which finds the scene by this name.
    loader.AddScene(sceneName, from ? level.TextStartingAt(*from) : level.Text(), source);
    engine.LoadSceneNow(sceneName);
}

std::vector<LevelProblem> CheckLevelDocument(engine::Engine& engine, engine::DataLoader& loader, const LevelDocument& level,
                                             const std::string& sceneName, const std::string& source) {
    try {
        LoadLevel(engine, loader, level, sceneName, source);
    } catch (const std::exception& e) {
        return {{"", e.what()}};
    }
    return CheckLevel(engine);
}

}  // namespace game
