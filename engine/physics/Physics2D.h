#pragma once
// The 2D physics module (engine::Module) over Box2D. Owns the world: gravity (0, -9.81) by default,
// one step of time.fixedDeltaTime per fixed step with 8 velocity and 3 position iterations.
//
// Each fixed step (OnFixedStep, after FixedUpdate):
//   1. bodies, colliders and joints enabled or changed since the last step are set up; transforms
//      set by code (or moved with a parent) move their bodies there (teleport); queued forces apply
//   2. the world steps
//   3. bodies write their pose back to their transforms (keeping z and any x/y tilt) and their
//      motion to Rigidbody2D::velocity / angularVelocity
//   4. contact and trigger events are delivered: OnCollisionEnter to the components of the
//      collider's object and, when different, of its body's object, on both sides; trigger enter,
//      stay (each step) and exit to both sides. Receivers destroyed or deactivated meanwhile are skipped.
// OnRender shows interpolating bodies between their last two step poses.
//
// Contacts are counted per pair of colliders: a body rolling along a multi-segment track or a concave
// polygon touching with several pieces still makes one contact. Two bodies that are both static or
// kinematic never touch, triggers included (at least one side must be dynamic).

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class SpringJoint2D;

/// A debug line segment in world units.
struct DebugLine {
    /// Ends of the segment.
    Vec2 from{0, 0};
    Vec2 to{0, 0};
    /// One of the Physics2D::kDebug colours.
    Color color;
};

/// A debug point (a contact) in world units.
struct DebugPoint {
    /// Where the contact is.
    Vec2 position{0, 0};
    /// Physics2D::kDebugContact.
    Color color;
};

class Physics2D final : public Module {
public:
    /// An empty world with gravity (0, -9.81). Add it before the scene's objects are built.
    Physics2D();
    /// Components still registered are let go of first.
    ~Physics2D() override;
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    /// World gravity in m/s²; may be changed at any time.
    Vec2 gravity() const;
    /// Changes the world's gravity, from the next step.
    void SetGravity(Vec2 g);
    /// Solver iterations per step.
    int velocityIterations = 8;
    int positionIterations = 3;

    /// One step of time.fixedDeltaTime: set-up, step, write-back, reports (see the top of this file).
    void OnFixedStep(Engine& engine) override;
    /// Shows interpolating bodies between their last two step poses; added before the renderer runs.
    void OnRender(Engine& engine) override;
    /// Starts the next scene in a fresh world when nothing physical was kept across the load, so a
    /// scene simulates the same whatever ran before it.
    void OnSceneUnloaded(Engine& engine) override;
    /// Makes the records that bodies and colliders joining during play (spawned copies, a wreck) will
    /// take, and room for them in its lists, so they join without heap blocks.
    void OnSceneLoaded(Engine& engine) override;

    /// Collider outlines (by body kind; triggers in their own colour), joints, and the points and normals
    /// of touching contacts, in world units, for the --physics-debug overlay. Appends to both lists.
    void DebugGeometry(std::vector<DebugLine>& lines, std::vector<DebugPoint>& points) const;

    /// Colours of DebugGeometry.
    static constexpr Color kDebugStatic{0.25f, 0.85f, 0.3f, 1};
    static constexpr Color kDebugDynamic{1.0f, 0.6f, 0.15f, 1};
    static constexpr Color kDebugKinematic{0.3f, 0.6f, 1.0f, 1};
    static constexpr Color kDebugAsleep{0.6f, 0.55f, 0.45f, 1};
    static constexpr Color kDebugNotSimulated{0.5f, 0.5f, 0.5f, 0.6f};
    static constexpr Color kDebugTrigger{1.0f, 0.25f, 0.9f, 1};
    static constexpr Color kDebugContact{1.0f, 0.1f, 0.1f, 1};
    static constexpr Color kDebugJoint{0.3f, 0.95f, 0.95f, 1};

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class SpringJoint2D;
    friend struct PhysicsWorldAccess;  // PhysicsWorld.h: the Box2D world, for benchmarks against it
    struct Impl;

    void Add(Rigidbody2D& rb);
    void Remove(Rigidbody2D& rb);
    void Add(Collider2D& c);
    void Remove(Collider2D& c);
    void Add(SpringJoint2D& j);
    void Remove(SpringJoint2D& j);
    Vec2 BodyPosition(const Rigidbody2D& rb) const;
    float BodyRotation(const Rigidbody2D& rb) const;
    Vec2 BodyWorldCenter(const Rigidbody2D& rb) const;
    float BodyInertia(const Rigidbody2D& rb) const;
    bool BodyAwake(const Rigidbody2D& rb) const;
    Rigidbody2D* AttachedBody(const Collider2D& c) const;

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
