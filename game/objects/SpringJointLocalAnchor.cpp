/*
 * Hangs an object from a point above its placed position, keeping body and joint off until the
 * anchors are set.
 */
#include "game/objects/SpringJointLocalAnchor.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"

namespace game {

void SpringJointLocalAnchor::Describe(engine::Schema<SpringJointLocalAnchor>& s) {
    s.Operation("Set", &SpringJointLocalAnchor::Set);
}

void SpringJointLocalAnchor::Awake() {
    rb = Get<engine::Rigidbody2D>();
    springJoint = Get<engine::SpringJoint2D>();
    if (!rb || !springJoint) {
        engine::Log::Error("{}: SpringJointLocalAnchor needs a Rigidbody2D and a SpringJoint2D on its object",
                           object().Path());
        return;
    }
    // Off first, so no physics step can pull on the joint's old anchors.
    rb->simulated = false;
    springJoint->SetEnabled(false);
    Set();
}

void SpringJointLocalAnchor::Set() {
    if (!rb || !springJoint) return;
    // An object at (4, 2) hangs from (4, 2.3). Calling this again re-hangs it from wherever it is
    // then.
    const engine::Vec3 p = transform().position();
    springJoint->anchor = {0, 0};
    springJoint->connectedAnchor = {p.x, p.y + kHangHeight};
    rb->simulated = true;
    springJoint->SetEnabled(true);
}

}  // namespace game
