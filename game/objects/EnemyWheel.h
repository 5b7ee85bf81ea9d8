#pragma once
// A wheel that spins itself with torque to patrol within `distance` of its starting x. Outside that
// range it turns back and pushes harder the further out it is; stalled inside it (speed below 0.3) it
// drives with twice its factor. direction 1 turns counter-clockwise, rolling the wheel left.
//
// Data keys (defaults): distance (5), speed (50), direction (1 or -1; 1). Needs a dynamic Rigidbody2D.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody2D;
template <class C> class Schema;
}  // namespace engine

namespace game {

class EnemyWheel : public engine::Component {
public:
    /// Below this speed a wheel inside its range counts as stalled.
    static constexpr float kStallSpeed = 0.3f;

    /// Half-width of the patrol range around the starting x.
    float distance = 5;
    /// Drive torque factor in use (rewritten each frame).
    float speed = 50;
    /// Sign of the drive torque: 1 or -1.
    int direction = 1;
    engine::Vec3 initialPosition{0, 0, 0};
    engine::Ref<engine::Rigidbody2D> rb;
    float overDistance = 0;
    float overSpeed = 0;
    float distanceFromCenter = 0;
    float _initialSpeed = 0;
    float _doubleSpeed = 0;

    static void Describe(engine::Schema<EnemyWheel>& s);

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
};

}  // namespace game
