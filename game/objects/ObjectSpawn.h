#pragma once
// Spawning helpers shared by the level objects.

#include "engine/core/Engine.h"
#include "engine/core/Template.h"

namespace game {

/// A copy of `tmpl` keeping the template's own rotation, at the world position `position` (placed
/// before it wakes). Returns nullptr when the template is empty or its copy could not be built.
inline engine::Object* SpawnWithOwnRotation(engine::Engine& engine, const engine::TemplateRef& tmpl,
                                            const engine::Vec3& position) {
    return tmpl ? engine.SpawnAt(*tmpl, position) : nullptr;
}

/// A copy of `tmpl` at `position` with the identity rotation; nullptr when the template is empty.
inline engine::Object* SpawnUpright(engine::Engine& engine, const engine::TemplateRef& tmpl,
                                    const engine::Vec3& position) {
    if (!tmpl) return nullptr;
    return engine.Spawn(*tmpl, position, engine::Quat(1, 0, 0, 0));
}

}  // namespace game
