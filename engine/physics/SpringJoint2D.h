#pragma once
// A spring between this object's Rigidbody2D and another body, or a fixed world point when there is
// no connected body. Enabling and disabling the component switches the joint; fields are live.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/Schema.h"

namespace engine {

class Physics2D;
class Rigidbody2D;
struct JointRecord;

class SpringJoint2D final : public Component {
public:
    /// The other end's body; empty: the other end is the world point `connectedAnchor`.
    Ref<Rigidbody2D> connectedBody;
    /// The spring's end on this object, in its local units.
    Vec2 anchor{0, 0};
    /// The other end: local to `connectedBody`'s object, or a world point when it is empty.
    Vec2 connectedAnchor{0, 0};
    /// True: `distance` is taken from the anchors' distance when the joint is made.
    bool autoConfigureDistance = true;
    /// Rest length in world units.
    float distance = 0.005f;
    /// Oscillation frequency in hertz; 0 makes a rigid rod.
    float frequency = 1;
    /// 0: no damping, 1: critical damping.
    float dampingRatio = 0;
    /// Whether the two bodies still collide with each other.
    bool enableCollision = false;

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
