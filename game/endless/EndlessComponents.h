#pragma once
// The endless mode's component types (manager, segments, materials, limiter, displays).

namespace engine {
class ComponentRegistry;
}

namespace game {
void RegisterEndlessComponents(engine::ComponentRegistry& registry);
}  // namespace game
