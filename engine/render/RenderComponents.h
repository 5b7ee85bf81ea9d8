#pragma once
// The render module's component types, registered by name for scene data.

namespace engine {

class ComponentRegistry;

/// Registers Camera, MeshFilter, MeshRenderer, SpriteRenderer, LineRenderer, ParticleEmitter and Light.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
