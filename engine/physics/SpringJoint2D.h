#pragma once
// A spring between this object's Rigidbody2D and another body, or a fixed world point when there is
// no connected body. Enabling and disabling the component switches the joint; fields are live.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/Schema.h"
#include "engine/physics/LiveField.h"

namespace engine {

class Physics2D;
class Rigidbody2D;
struct JointRecord;

class SpringJoint2D final : public Component {
    // Set by any write to the fields below; cleared by the physics once it has read them.
    ChangeFlag fieldsChanged_;

public:
    /// The other end's body; empty: the other end is the world point `connectedAnchor`.
    Live<Ref<Rigidbody2D>> connectedBody{fieldsChanged_, nullptr};
    /// The spring's end on this object, in its local units.
    Live<Vec2> anchor{fieldsChanged_, Vec2(0, 0)};
    /// The other end: local to `connectedBody`'s object, or a world point when it is empty.
    Live<Vec2> connectedAnchor{fieldsChanged_, Vec2(0, 0)};
    /// True: `distance` is taken from the anchors' distance when the joint is made.
    Live<bool> autoConfigureDistance{fieldsChanged_, true};
    /// Rest length in world units.
    Live<float> distance{fieldsChanged_, 0.005f};
    /// Oscillation frequency in hertz; 0 makes a rigid rod.
    Live<float> frequency{fieldsChanged_, 1.0f};
    /// 0: no damping, 1: critical damping.
    Live<float> dampingRatio{fieldsChanged_, 0.0f};
    /// Whether the two bodies still collide with each other.
    Live<bool> enableCollision{fieldsChanged_, false};

    /// Every field above is data (connectedBody as a path to an object with a Rigidbody2D).
    static void Describe(Schema<SpringJoint2D>& s);
    /// Makes the joint before the next step / removes it at once.
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics2D;
    Physics2D* physics_ = nullptr;
    JointRecord* record_ = nullptr;
};

}  // namespace engine
