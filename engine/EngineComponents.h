#pragma once
// The one list of the engine's component types, as data names them.

namespace engine {
class ComponentRegistry;
/// Registers every engine component type (physics, rendering, UI, animation, audio).
void RegisterEngineComponents(ComponentRegistry& registry);
}  // namespace engine
