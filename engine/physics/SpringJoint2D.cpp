/*
 * Ties a spring joint's membership in the physics module to the component's enabled state, and
 * names its fields for the data schema. The module pointer taken on enabling is kept so that
 * disabling leaves the same module.
 */
#include "engine/physics/SpringJoint2D.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

void SpringJoint2D::OnEnable() {
    physics_ = engine().GetModule<Physics2D>();
    if (!physics_) {
        Log::Error("{}: SpringJoint2D needs the Physics2D module, which this engine does not have", object().Path());
        return;
    }
    physics_->Add(*this);
}

void SpringJoint2D::OnDisable() {
    // Null when enabling found no module: the joint was never added, so there is nothing to
    // remove.
    if (physics_) physics_->Remove(*this);
    physics_ = nullptr;
}

void SpringJoint2D::Describe(Schema<SpringJoint2D>& s) {
    s.Field("connectedBody", &SpringJoint2D::connectedBody);
    s.Field("anchor", &SpringJoint2D::anchor);
    s.Field("connectedAnchor", &SpringJoint2D::connectedAnchor);
    s.Field("autoConfigureDistance", &SpringJoint2D::autoConfigureDistance);
    s.Field("distance", &SpringJoint2D::distance);
    s.Field("frequency", &SpringJoint2D::frequency);
    s.Field("dampingRatio", &SpringJoint2D::dampingRatio);
    s.Field("enableCollision", &SpringJoint2D::enableCollision);
}

}  // namespace engine
