#pragma once
// A 2D rigid body. Colliders on its object and on descendants without a body of their own form one
// compound body with it. The fields may be written at any time; the body picks up changes before the
// next physics step, and after each step `velocity` and `angularVelocity` hold the body's motion.

#include <cstdint>
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Schema.h"

namespace engine {

class Physics2D;
struct BodyRecord;

class Rigidbody2D final : public Component {
public:
    /// How the body moves; see `bodyType`.
    enum class BodyType { Dynamic, Kinematic, Static };
    /// Whether rendering blends between step poses; see `interpolation`.
    enum class Interpolation { None, Interpolate };
    /// Force: acts over one step (newtons); Impulse: changes the velocity at once (N·s).
    enum class ForceMode { Force, Impulse };

    /// Dynamic bodies feel gravity, forces and contacts; kinematic ones move only by velocity or by
    /// their transform; static ones stay put unless their transform is set. Switchable at run time.
    BodyType bodyType = BodyType::Dynamic;
    /// False: the body takes no part in physics (no contacts, no motion, no forces) and keeps its
    /// velocity for when it is simulated again.
    bool simulated = true;
    /// Total mass in kilograms, spread over the solid colliders by area. Must be above 0.
    float mass = 1;
    /// Linear damping per second (0: none).
    float linearDrag = 0;
    /// Angular damping per second.
    float angularDrag = 0.05f;
    /// Multiplier of the world's gravity for this body.
    float gravityScale = 1;
    /// True: the body never rotates.
    bool fixedRotation = false;
    /// Interpolate: between two steps the rendered pose is blended from the last two step poses.
    Interpolation interpolation = Interpolation::None;
    /// World units per second; written back after each step, a change is applied before the next.
    Vec2 velocity{0, 0};
    /// Degrees per second, counter-clockwise positive; written back after each step.
    float angularVelocity = 0;

    /// Queues a force (Force: newtons, acts over the next step) or an impulse (Impulse: N·s, changes
    /// the velocity by impulse / mass) through the centre of mass, in world axes. Applied at the next
    /// step; dropped when the body is not dynamic or not simulated by then.
    void AddForce(Vec2 force, ForceMode mode = ForceMode::Force);
    /// As AddForce, with the force given in the body's own axes ((0, 1) is the body's up).
    void AddRelativeForce(Vec2 force, ForceMode mode = ForceMode::Force);
    /// As AddForce, applied at a world point, so it also turns the body.
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode mode = ForceMode::Force);
    /// Queues a torque (N·m) or an angular impulse (N·m·s); positive turns counter-clockwise.
    void AddTorque(float torque, ForceMode mode = ForceMode::Force);

    /// The body's own world position after the last step (not the interpolated, rendered one).
    Vec2 position() const;
    /// The body's own rotation in degrees (counter-clockwise) after the last step; it keeps counting
    /// past 360 as the body turns, so differences give the turn made.
    float rotation() const;
    /// World position of the centre of mass.
    Vec2 worldCenterOfMass() const;
    /// Rotational inertia about the centre of mass in kg·m² (0 before the first step or when fixed).
    float inertia() const;
    /// True while the body is awake (not resting asleep).
    bool IsAwake() const;

    /// Every field above is data.
    static void Describe(Schema<Rigidbody2D>& s);
    /// Joins the physics, set up before the next step / leaves it at once; the fields keep the state.
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics2D;
    friend struct PhysicsWorldAccess;
    enum class ForceKind : uint8_t { World, Relative, AtPoint, Torque };
    struct QueuedForce {
        Vec2 force{0, 0};
        Vec2 point{0, 0};
        float torque = 0;
        ForceKind kind = ForceKind::World;
        ForceMode mode = ForceMode::Force;
    };
    // Forces waiting for the next step, in the order they were added. The first few are held in the
    // component itself, so a body pushed every step (or a fresh copy's first push) needs no heap block.
    class ForceQueue {
    public:
        void push_back(const QueuedForce& f) {
            if (count_ < held_.size())
                held_[count_] = f;
            else
                more_.push_back(f);
            ++count_;
        }
        bool empty() const { return count_ == 0; }
        void clear() {
            count_ = 0;
            more_.clear();
        }
        template <class F>
        void ForEach(F&& f) const {
            for (size_t i = 0; i < count_ && i < held_.size(); ++i) f(held_[i]);
            for (const QueuedForce& q : more_) f(q);
        }

    private:
        std::array<QueuedForce, 4> held_{};
        size_t count_ = 0;
        std::vector<QueuedForce> more_;
    };
    ForceQueue forces_;
    Physics2D* physics_ = nullptr;
    BodyRecord* record_ = nullptr;
};

template <> struct EnumNames<Rigidbody2D::BodyType> {
    static constexpr const char* names[] = {"Dynamic", "Kinematic", "Static"};
};
template <> struct EnumNames<Rigidbody2D::Interpolation> {
    static constexpr const char* names[] = {"None", "Interpolate"};
};
template <> struct EnumNames<Rigidbody2D::ForceMode> {
    static constexpr const char* names[] = {"Force", "Impulse"};
};

}  // namespace engine
