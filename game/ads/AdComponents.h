#pragma once
// The rewarded advert's component types (manager and result screen).

namespace engine {
class ComponentRegistry;
}

namespace game {
void RegisterAdComponents(engine::ComponentRegistry& registry);
}  // namespace game
