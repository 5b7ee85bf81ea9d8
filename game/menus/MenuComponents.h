#pragma once
// The menus' component types (pogo spawner and model selection; later the main menu).

namespace engine {
class ComponentRegistry;
}

namespace game {
void RegisterMenuComponents(engine::ComponentRegistry& registry);
}  // namespace game
