#pragma once
// Scrolls the texture of its own mesh renderer at a constant rate: each frame the offset advances by
// frame time / scrollSpeed (so larger values scroll slower) along the chosen axes. Drifting clouds, rain.
//
// Data keys: scrollSpeed (5), scrollX (true), scrollY (false). Needs a MeshRenderer on the same object.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
template <class C> class Schema;
class MeshRenderer;
class Material;
}  // namespace engine

namespace game {

class ScrollUV : public engine::Component {
public:
    float scrollSpeed = 5;
    bool scrollX = true;
    bool scrollY = false;

    /// The object's own renderer and its own material copy (set when created).
    engine::Ref<engine::MeshRenderer> mr;
    engine::Material* mat = nullptr;
    /// The texture offset last written.
    engine::Vec2 offset{0, 0};

    static void Describe(engine::Schema<ScrollUV>& s);

    void Awake() override;
    void Update() override;
};

}  // namespace game
