#pragma once
// A level's time and medal, as one run earned them or as the best run is stored.

namespace engine {
template <class E> struct EnumNames;
}

namespace game {

/// Stored as its integer value.
enum class Medal { None = 0, Gold = 1, Silver = 2, Bronze = 3 };

struct LevelResult {
    float Time = 0;
    game::Medal Medal = game::Medal::None;
};

}  // namespace game

/// Medal names in data.
template <> struct engine::EnumNames<game::Medal> {
    static constexpr const char* names[] = {"None", "Gold", "Silver", "Bronze"};
};
