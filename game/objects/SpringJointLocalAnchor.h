#pragma once
// Hangs its object on its spring joint from the point 0.3 units above where the object is placed, so
// a level can place hanging objects without working out joint anchors.
//
// Data keys: none. Needs a Rigidbody2D and a SpringJoint2D on its object.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody2D;
class SpringJoint2D;
template <class C> class Schema;
}  // namespace engine

namespace game {

class SpringJointLocalAnchor : public engine::Component {
public:
    /// Height of the hanging point above the object's placed position.
    static constexpr float kHangHeight = 0.3f;

    engine::Ref<engine::SpringJoint2D> springJoint;
    engine::Ref<engine::Rigidbody2D> rb;

    static void Describe(engine::Schema<SpringJointLocalAnchor>& s);

    /// Anchors the joint at the object's origin and (x, y + 0.3) of its position now, then switches
    /// the body and the joint on.
    void Set();

    void Awake() override;
};

}  // namespace game
