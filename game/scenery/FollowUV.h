#pragma once
// Ties the texture offset of its own mesh renderer to the object's world position: an object that travels
// with the view (a backdrop under the camera) shows a texture that slides by 1 / (parralax × scale)
// texture units per world unit, which reads as a distant layer.
//
// Data keys: parralax (2), randomizeStart (true: shift both offsets by a random whole number in
// [-500, 500) so copies of one backdrop do not line up). Needs a MeshRenderer on the same object.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
template <class C> class Schema;
class MeshRenderer;
class Material;
}  // namespace engine

namespace game {

class FollowUV : public engine::Component {
public:
    float parralax = 2;
    bool randomizeStart = true;

    /// The object's own renderer and its own material copy (set when created).
    engine::Ref<engine::MeshRenderer> mr;
    engine::Material* mat = nullptr;
    /// The random shifts drawn when created (0 without randomizeStart).
    float randomX = 0;
    float randomY = 0;
    /// The texture offset last written.
    engine::Vec2 offset{0, 0};

    static void Describe(engine::Schema<FollowUV>& s);

    void Awake() override;
    void Update() override;
};

}  // namespace game
