#pragma once
// A level's time and medal, as one run earned them or as the best run is stored.

namespace game {

/// Stored as its integer value.
enum class Medal { None = 0, Gold = 1, Silver = 2, Bronze = 3 };

struct LevelResult {
    float Time = 0;
    game::Medal Medal = game::Medal::None;
};

}  // namespace game
