#pragma once
// The level objects' component types (turret, portals, stalactites, platforms, switches and blocks, roll cages, wheels).

namespace engine {
class ComponentRegistry;
}

namespace game {
void RegisterObjectComponents(engine::ComponentRegistry& registry);
}  // namespace game
