#pragma once
// Leaves something behind: each time this component is disabled (also when its object is deactivated or
// destroyed) spawns a copy of prefabToSpawn at the object's world position, with the template's own
// rotation. An empty prefabToSpawn spawns nothing.
//
// Data keys: prefabToSpawn (template, none).

#include "engine/core/Component.h"
#include "engine/core/Template.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class SpawnOnDisable : public engine::Component {
public:
    engine::TemplateRef prefabToSpawn;

    static void Describe(engine::Schema<SpawnOnDisable>& s);

    void OnDisable() override;
};

}  // namespace game
