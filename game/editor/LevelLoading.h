#pragma once
// Putting a level being edited into the running game: as a scene of its own (so the real game rides
// it: physics, deaths, checkpoints, the finish) and through the level checks.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/data/DataLoader.h"
#include "game/editor/LevelDocument.h"
#include "game/levels/LevelChecks.h"

namespace game {

/// The scene name a player level rides under: apart from every name of the build list.
std::string PlayerSceneName(const std::string& levelName);

/// Makes `level` the scene `sceneName` of the loader (from `from` when given: the rider starts there)
/// and loads it now. Throws engine::DataError naming `source` and the field; the running scene stays then.
void LoadLevel(engine::Engine& engine, engine::DataLoader& loader, const LevelDocument& level, const std::string& sceneName,
               const std::string& source, std::optional<engine::Vec2> from = std::nullopt);

/// Loads the level as `sceneName` and runs every level check on it as loaded. A level that does not
/// load at all is one problem: the loader's message.
std::vector<LevelProblem> CheckLevelDocument(engine::Engine& engine, engine::DataLoader& loader, const LevelDocument& level,
                                             const std::string& sceneName, const std::string& source);

}  // namespace game
