#pragma once
// The rider's component types (pogo, spring foot, faces, death and checkpoints, camera, HUD).

namespace engine {
class ComponentRegistry;
}

namespace game {
void RegisterPlayerComponents(engine::ComponentRegistry& registry);
}  // namespace game
