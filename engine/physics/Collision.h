#pragma once
// What a contact tells each of its two sides (Component::OnCollisionEnter).

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class Object;
class Rigidbody2D;

/// One point of a contact, in world units.
struct ContactPoint2D {
    /// Where the two colliders touch.
    Vec2 point{0, 0};
    /// Unit vector pointing from the other collider towards this one (up for a body landing on the ground).
    Vec2 normal{0, 0};
};

/// A contact that began in the last physics step, seen from one side. Valid during the call only;
/// the pointers stay readable for the rest of the frame even if their targets are destroyed meanwhile.
struct Collision {
    /// The receiving side's collider (for a compound body: the child collider that was hit).
    Collider2D* thisCollider = nullptr;
    /// The collider on the other side of the contact.
    Collider2D* otherCollider = nullptr;
    /// The body `thisCollider` belongs to; nullptr for a static collider.
    Rigidbody2D* thisRigidbody = nullptr;
    /// The body `otherCollider` belongs to; nullptr when it is a static collider.
    Rigidbody2D* otherRigidbody = nullptr;
    /// The root object of the other collider's hierarchy.
    Object* otherRoot = nullptr;
    /// Contact points with their normals when the contact began (at least one).
    std::vector<ContactPoint2D> contacts;
    /// This body's velocity minus the other's when the contact began, before the solver acted on it,
    /// in world units per second (a static side counts as still).
    Vec2 relativeVelocity{0, 0};
};

}  // namespace engine
