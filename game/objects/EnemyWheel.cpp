/*
 * Drives a wheel by torque around the x where it was created. Update reads the position and
 * decides the direction, the base factor and the extra pull; FixedUpdate turns the latest of these
 * into torque on the body.
 */
#include "game/objects/EnemyWheel.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/data/Schema.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

void EnemyWheel::Describe(engine::Schema<EnemyWheel>& s) {
    s.Field("distance", &EnemyWheel::distance);
    s.Field("speed", &EnemyWheel::speed);
    s.Field("direction", &EnemyWheel::direction);
}

void EnemyWheel::Awake() {
    rb = Get<engine::Rigidbody2D>();
    initialPosition = transform().position();
    // Both factors are saved here because Update overwrites speed each frame and couldn't recover
    // the configured value from it.
    _initialSpeed = speed;
    _doubleSpeed = speed * 2;
}

void EnemyWheel::Update() {
    const float x = transform().position().x;
    const float x0 = initialPosition.x;
    // Inside the range neither test holds and the direction stays, so the wheel rolls on until it
    // passes an edge.
    if (x < x0 - distance) direction = -1;
    if (x > x0 + distance) direction = 1;
    distanceFromCenter = std::fabs(x - x0);
    overDistance = distanceFromCenter > distance ? distanceFromCenter - distance : 0;
    // Far beyond the range the pull stops growing.
    if (overDistance < 50) overSpeed = overDistance * 20;
    const bool stalled = rb && glm::length(rb->velocity) < kStallSpeed && overDistance == 0;
    speed = stalled ? _doubleSpeed : _initialSpeed;
}

void EnemyWheel::FixedUpdate() {
    if (rb)
        rb->AddTorque(engine().time.fixedDeltaTime * (speed + overSpeed) * static_cast<float>(direction),
                      engine::Rigidbody2D::ForceMode::Force);
}

}  // namespace game
