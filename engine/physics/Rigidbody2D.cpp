/*
 * Queues forces and answers questions about a body's state. Between OnEnable and OnDisable
 * physics_ points to the module and the queries go there; otherwise they fall back to the
 * transform or to a plain default. Forces are only stored here, so a call has no effect on the
 * velocity by the time it returns.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"

namespace engine {

void Rigidbody2D::AddForce(Vec2 force, ForceMode mode) { forces_.push_back({force, {0, 0}, 0, ForceKind::World, mode}); }

void Rigidbody2D::AddRelativeForce(Vec2 force, ForceMode mode) {
    forces_.push_back({force, {0, 0}, 0, ForceKind::Relative, mode});
}

// The point is in world space and is stored as given, so it does not follow the body if that moves
// before the force is applied.
void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode mode) {
    forces_.push_back({force, worldPoint, 0, ForceKind::AtPoint, mode});
}

void Rigidbody2D::AddTorque(float torque, ForceMode mode) { forces_.push_back({{0, 0}, {0, 0}, torque, ForceKind::Torque, mode}); }

Vec2 Rigidbody2D::position() const {
    if (physics_) return physics_->BodyPosition(*this);
    return Vec2(transform().position());
}

float Rigidbody2D::rotation() const {
    if (physics_) return physics_->BodyRotation(*this);
    return transform().eulerAngles().z;
}

// Without the module there is no mass distribution to ask for, so the object's position stands in.
Vec2 Rigidbody2D::worldCenterOfMass() const {
    if (physics_) return physics_->BodyWorldCenter(*this);
    return Vec2(transform().position());
}

float Rigidbody2D::inertia() const { return physics_ ? physics_->BodyInertia(*this) : 0.0f; }

bool Rigidbody2D::IsAwake() const { return physics_ && physics_->BodyAwake(*this); }

void Rigidbody2D::OnEnable() {
    physics_ = engine().GetModule<Physics2D>();
    // physics_ stays null here, which keeps the queries on their fallbacks and makes OnDisable
    // skip the removal.
    if (!physics_) {
        Log::Error("{}: Rigidbody2D needs the Physics2D module, which this engine does not have", object().Path());
        return;
    }
    physics_->Add(*this);
}

void Rigidbody2D::OnDisable() {
    if (physics_) physics_->Remove(*this);
    // Cleared after the removal, so later queries read the transform again.
    physics_ = nullptr;
}

void Rigidbody2D::Describe(Schema<Rigidbody2D>& s) {
    s.Field("bodyType", &Rigidbody2D::bodyType);
    s.Field("simulated", &Rigidbody2D::simulated);
    s.Field("mass", &Rigidbody2D::mass);
    s.Field("linearDrag", &Rigidbody2D::linearDrag);
    s.Field("angularDrag", &Rigidbody2D::angularDrag);
    s.Field("gravityScale", &Rigidbody2D::gravityScale);
    s.Field("fixedRotation", &Rigidbody2D::fixedRotation);
    s.Field("interpolation", &Rigidbody2D::interpolation);
    s.Field("velocity", &Rigidbody2D::velocity);
    s.Field("angularVelocity", &Rigidbody2D::angularVelocity);
}

}  // namespace engine
