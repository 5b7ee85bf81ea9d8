#pragma once
// The scenery and utility component types (scrolling textures, fog, thunder, spinners, mesh merging, timed and random utilities).

namespace engine {
class ComponentRegistry;
}

namespace game {
void RegisterSceneryComponents(engine::ComponentRegistry& registry);
}  // namespace game
