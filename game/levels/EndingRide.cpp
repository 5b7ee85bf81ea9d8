#include "game/levels/EndingRide.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/player/PogoController.h"
#include "game/player/PogoSpawner.h"

namespace game {

void EndingRide::Describe(engine::Schema<EndingRide>& s) {
    s.Field("startAfter", &EndingRide::startAfter);
    s.Field("leanAngle", &EndingRide::leanAngle);
    s.Field("stiffness", &EndingRide::stiffness);
    s.Field("damping", &EndingRide::damping);
    s.Field("wrapFromX", &EndingRide::wrapFromX);
    s.Field("wrapToX", &EndingRide::wrapToX);
}

void EndingRide::FixedUpdate() {
    ridden_ += engine().time.fixedDeltaTime;
    if (ridden_ < startAfter) return;
    const PogoSpawner* spawner = PogoSpawner::Instance.Get();
    const PogoController* pogo = spawner ? spawner->SelectedPogoController.Get() : nullptr;
    engine::Rigidbody2D* rb = pogo && !pogo->isDead ? pogo->rb.Get() : nullptr;
    if (!rb) return;
    engine::Transform& t = rb->object().transform();
    if (const engine::Vec3 p = t.position(); p.x > wrapFromX) t.SetPosition({wrapToX, p.y, p.z});
    constexpr float kRadians = 3.14159265f / 180.0f;
    // The error wrapped into (-180, 180], so a rider that has turned over comes back the short way.
    const float error = std::remainder(leanAngle - rb->rotation(), 360.0f) * kRadians;
    const float spin = rb->angularVelocity * kRadians;
    // A damped spring on the angle, scaled by the body's inertia so any pogo model follows it alike.
    rb->AddTorque(rb->inertia() * (stiffness * error - damping * spin));
}

}  // namespace game
