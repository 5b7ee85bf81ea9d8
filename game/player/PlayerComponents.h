#pragma once
// The rider's component types (pogo, spring foot, faces, death and checkpoints, camera, HUD, and the
// spawner that places the selected pogo model in every scene with a rider).

namespace engine {
class ComponentRegistry;
}

namespace game {
void RegisterPlayerComponents(engine::ComponentRegistry& registry);
}  // namespace game
