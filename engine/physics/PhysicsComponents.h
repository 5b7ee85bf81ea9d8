#pragma once
// The physics module's component types, for the engine's one registration list.

namespace engine {

class ComponentRegistry;

/// Registers Rigidbody2D, BoxCollider2D, CircleCollider2D, CapsuleCollider2D, PolygonCollider2D,
/// EdgeCollider2D and SpringJoint2D under those names. Scenes using them need Engine::AddModule<Physics2D>().
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
