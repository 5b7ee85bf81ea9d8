#pragma once
// A pad that launches any body landing on it along the pad's own up direction: an impulse of
// jumpForce, so the body gains jumpForce / mass of speed. At most one launch per 0.1 s.
//
// Data keys (defaults): jumpForce (1). Needs a collider on its object.

#include "engine/core/Component.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class JumpPad : public engine::Component {
public:
    /// Seconds between two launches.
    static constexpr float kLaunchGap = 0.1f;

    /// Impulse strength (N s).
    float jumpForce = 1;
    /// Time since start of the last launch.
    float lastHit = 0;

    static void Describe(engine::Schema<JumpPad>& s);

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
