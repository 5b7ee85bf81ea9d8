#pragma once
// The levels' component types (clock, medal badge, progress, finish, in-level screens, coins).

namespace engine {
class ComponentRegistry;
}

namespace game {
void RegisterLevelComponents(engine::ComponentRegistry& registry);
}  // namespace game
