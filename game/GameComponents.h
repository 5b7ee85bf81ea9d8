#pragma once
// The one list of the game's component types, as data names them.

namespace engine {
class ComponentRegistry;
}

namespace game {
void RegisterGameComponents(engine::ComponentRegistry& registry);
}  // namespace game
