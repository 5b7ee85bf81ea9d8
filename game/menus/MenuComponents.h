#pragma once
// The menus' component types (main menu, level select and the pogo model selector).

namespace engine {
class ComponentRegistry;
}

namespace game {
void RegisterMenuComponents(engine::ComponentRegistry& registry);
}  // namespace game
