#pragma once
// Merges a group of static decoration meshes into one at start-up, so the group costs one draw.
// Before its first frame it collects the mesh filters of its object and every active descendant,
// merges their meshes (each placed by its object's local-to-world matrix) into a new mesh on its own
// filter, and leaves every part inactive (their colliders and other components with them); only its
// own object is active again. The merged vertices are in world coordinates and are drawn through the
// object's own placement, so keep a combining root at the origin, unrotated and unscaled.
//
// No data keys. Needs a MeshFilter and a MeshRenderer on the same object.

#include "engine/core/Component.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class CombineMeshes : public engine::Component {
public:
    static void Describe(engine::Schema<CombineMeshes>&) {}

    void Start() override;
};

}  // namespace game
