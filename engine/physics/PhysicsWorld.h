#pragma once
// Physics2D's own state, shared by its source files and by nothing else: the records kept per
// component, the contact pairs, the events waiting for delivery, and the world (Physics2D::Impl).
//
//   Physics2D.cpp        the module: stepping, interpolation, registration, body queries
//   PhysicsBodies.cpp    bodies, joints and queued forces before a step; poses written back after it
//   PhysicsShapes.cpp    colliders attached to their bodies and built into fixtures
//   PhysicsContacts.cpp  Box2D's contact callbacks, pairing, and event delivery
//   PhysicsDebugDraw.cpp the --physics-debug geometry

#include <box2d/box2d.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

class SpringJoint2D;

inline constexpr float kRadToDeg = 57.2957795f;
inline constexpr float kDegToRad = 0.0174532925f;

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

inline bool HasTilt(const Quat& q) { return std::fabs(q.x) > 1e-6f || std::fabs(q.y) > 1e-6f; }

// The object's turn about the screen axis, in radians (the z Euler angle when tilted).
inline float ZAngle(const Quat& q) {
    if (!HasTilt(q)) return 2.0f * std::atan2(q.z, q.w);
    return EulerAngles(q).z * kDegToRad;
}

// `current` with its turn about the screen axis replaced, any x/y tilt kept.
inline Quat WithZAngle(const Quat& current, float radians) {
    if (!HasTilt(current)) return Quat(std::cos(radians * 0.5f), 0, 0, std::sin(radians * 0.5f));
    const Vec3 e = EulerAngles(current);
    return Euler(Vec3(e.x, e.y, radians * kRadToDeg));
}

// The object's parent, grandparent and so on, into `out` / compared with such a list.
inline void RecordAncestors(const Object& o, std::vector<const Object*>& out) {
    out.clear();
    for (const Object* x = o.parent(); x; x = x->parent()) out.push_back(x);
}
inline bool AncestorsChanged(const Object& o, const std::vector<const Object*>& recorded) {
    size_t i = 0;
    for (const Object* x = o.parent(); x; x = x->parent(), ++i)
        if (i >= recorded.size() || recorded[i] != x) return true;
    return i != recorded.size();
}

// --- Records kept per component -----------------------------------------------------------------------

struct ColliderRecord;
struct JointRecord;

// Records of components that left physics are kept for the next ones to come (spawned copies, a
// rider put back): Reset() makes one as new, keeping the storage of its lists.

struct BodyRecord {
    Rigidbody2D* rb = nullptr;  // nullptr: the static body of one collider without a Rigidbody2D
    b2Body* body = nullptr;
    // Settings as last applied to the Box2D body.
    Rigidbody2D::BodyType type = Rigidbody2D::BodyType::Dynamic;
    bool simulated = true;
    bool fixedRotation = false;
    float linearDrag = 0, angularDrag = 0, gravityScale = 1, mass = 1;
    Vec2 velocitySeen{0, 0};
    float angularVelocitySeen = 0;
    bool massDirty = true;
    // The transform's world pose as last written or seen; a difference means code moved it.
    Vec3 positionSeen{0, 0, 0};
    Quat rotationSeen{1, 0, 0, 0};
    b2Vec2 poseWritten{0, 0};
    float angleWritten = 0;
    // Interpolation between the poses before and after the last step.
    b2Vec2 prevPos{0, 0}, currPos{0, 0};
    float prevAngle = 0, currAngle = 0;
    bool showingInterpolated = false;
    bool nested = false;  // another body is above it: the physics' own writes move it too
    std::vector<const Object*> chain;  // the object's ancestors when the watch list was made
    uint32_t watchSlot = 0;  // 1 + the index of its own transform in Impl::watched; 0: none
    bool recheck = false;    // a transform it hangs from changed: its pose is compared this step

    void Reset();
};

struct ColliderRecord {
    Collider2D* collider = nullptr;
    uint32_t id = 0;
    BodyRecord* attached = nullptr;    // the body the fixtures are on (&*own for a static collider)
    std::optional<BodyRecord> own;     // the static body of a collider with no Rigidbody2D above it
    std::vector<b2Fixture*> fixtures;
    std::vector<float> key;            // what the fixtures were built from
    std::vector<const Object*> chain;  // the object's ancestors when it was attached
    // Map from the collider's object to its body's object, without the body object's own scale,
    // and the versions of the transforms it was made from.
    Affine2D chainAffine;
    std::vector<uint32_t> chainVersions;
    bool chainValid = false;
    // The map in use and what it was made from: the body object's scale, or for a static collider
    // the versions of its object's transform and all its ancestors' (same versions: same world pose).
    Affine2D toBody;
    bool toBodyValid = false;
    Vec3 scaleSeen{1, 1, 1};
    std::vector<uint32_t> worldVersions;
    bool attachDirty = true;
    bool builtAsTrigger = false;
    bool recheck = false;  // a transform it hangs from changed: its map is compared this step

    void Reset();
};

struct JointRecord {
    SpringJoint2D* spring = nullptr;
    b2Joint* joint = nullptr;
    b2Body* bodyA = nullptr;
    b2Body* bodyB = nullptr;
    std::vector<float> key;
    bool distanceConfigured = false;
    bool reported = false;
    // The records of its two bodies as last set up (valid until a body comes or goes, which sets
    // every joint up again): a joint is set up again when one of them hangs from a moved transform.
    BodyRecord* recordA = nullptr;
    BodyRecord* recordB = nullptr;

    void Reset();
};

// Contact state of two colliders, summed over their Box2D contacts (pieces, chain segments).
struct Pair {
    ColliderRecord* a = nullptr;  // lower id
    ColliderRecord* b = nullptr;
    uint64_t key = 0;
    int count = 0;
    bool trigger = false;
    bool wasTouching = false;  // touching at the last delivery
    bool inside[2] = {false, false};  // a trigger enter was delivered to side a / b and no exit yet
    // Since the last delivery:
    bool begun = false, ended = false, endedBeforeBegin = false;
    bool suspended = false;  // ended only because its fixtures were rebuilt; resumes silently
    bool owedExit = false;   // was a touching trigger pair, now a collision pair
    uint64_t beginStep = 0;
    std::vector<ContactPoint2D> points;  // normals point from a to b
    Vec2 relVelAB{0, 0};                 // a's velocity minus b's
    Ref<Rigidbody2D> bodyA, bodyB;

    void Reset();
};

// Pairs by key, open addressing: erasing keeps the table's storage, so contacts that come and go
// cost no heap blocks once it has grown to the most pairs met at once. Keys are never 0.
class PairTable {
public:
    Pair* Find(uint64_t key) const;
    /// `key` must not be in the table yet.
    void Insert(uint64_t key, Pair* pair);
    void Erase(uint64_t key);
    /// Room for `n` pairs without growing.
    void Reserve(size_t n);
    size_t size() const { return count_; }

private:
    struct Slot {
        uint64_t key = 0;
        Pair* pair = nullptr;
    };
    size_t Home(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
    void Grow();
    std::vector<Slot> slots_;
    size_t count_ = 0;
    int shift_ = 64;
};

enum class EventKind { CollisionEnter, TriggerEnter, TriggerStay, TriggerExit };

struct PendingEvent {
    EventKind kind = EventKind::CollisionEnter;
    uint64_t pairKey = 0;
    int side = 0;
    bool alsoExit = false;         // a trigger overlap that began and ended within the step
    bool allowDisabledSelf = false;  // exits of a collider being disabled
    Ref<Collider2D> self;
    Collider2D* other = nullptr;   // memory stays valid for the rest of the frame
    Ref<Rigidbody2D> selfBody, otherBody;
    std::vector<ContactPoint2D> contacts;
    Vec2 relativeVelocity{0, 0};

    /// Every field back to the above, letting go of the references; the contact list keeps its storage.
    /// (A field added here is reset there too.)
    void Clear();
};

// Events waiting for delivery. Emptying keeps the events themselves, so their contact lists keep
// their storage from one step to the next.
class EventList {
public:
    /// An empty event at the end (references to earlier ones may move).
    PendingEvent& Add();
    void Clear();
    /// Room for `n` events (and their contact points) without growing.
    void Reserve(size_t n);
    PendingEvent* begin() { return items_.data(); }
    PendingEvent* end() { return items_.data() + count_; }
    PendingEvent& back() { return items_[count_ - 1]; }
    size_t size() const { return count_; }
    void swap(EventList& other) {
        items_.swap(other.items_);
        std::swap(count_, other.count_);
    }

private:
    std::vector<PendingEvent> items_;
    size_t count_ = 0;
};

// A transform that bodies and colliders hang from, and the change of it last seen.
struct WatchedTransform {
    const Transform* transform = nullptr;
    uint32_t seen = 0;
    uint32_t firstDependent = 0, dependentCount = 0;  // in Impl::watchDependents
};

// One record that hangs from a watched transform (one of the two is set).
struct WatchDependent {
    BodyRecord* body = nullptr;
    ColliderRecord* collider = nullptr;
};

// --- The world ----------------------------------------------------------------------------------------

inline constexpr size_t kPointsPerPair = 8;       // room for the points of a few pieces touching at once
inline constexpr size_t kReceiversReserved = 32;  // components of both objects of a side

struct Physics2D::Impl final : b2ContactListener, b2DestructionListener {
    b2World world{b2Vec2(0, -9.81f)};
    b2Body* ground = nullptr;  // the other end of joints without a connected body
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<JointRecord>> joints;
    std::vector<std::unique_ptr<Pair>> pairs;  // in the order they first touched
    PairTable pairIndex;
    // Records and pairs no longer in use, ready for reuse.
    std::vector<std::unique_ptr<BodyRecord>> spareBodies;
    std::vector<std::unique_ptr<ColliderRecord>> spareColliders;
    std::vector<std::unique_ptr<JointRecord>> spareJoints;
    std::vector<std::unique_ptr<Pair>> sparePairs;
    uint32_t nextColliderId = 1;
    // What tells whether anything a body, collider or joint hangs from was moved or re-parented since
    // the last set-up: the engine's hierarchy version and the count of changes of watched transforms,
    // less the physics' own writes (poses written back), which move nothing else unless bodies nest.
    Engine* engine = nullptr;
    uint64_t structureSeen = 0;
    uint64_t watchedSeen = 0;
    bool movedMeanwhile = true;
    bool anyNested = false;
    // Every transform a body or collider hangs from (its object's and its ancestors'), each with the
    // records below it, so a step compares only the records under transforms that changed. Made anew
    // whenever the hierarchy or the set of records changed (the pointers are only followed while the
    // hierarchy stands as it was). With nested bodies every record is compared after any change, as
    // a body written back carries the bodies below it along.
    std::vector<WatchedTransform> watched;
    std::vector<WatchDependent> watchDependents;
    struct WatchLink {
        const Transform* transform;
        uint32_t order;  // keeps the dependents of one transform in record order
        WatchDependent dependent;
        bool ownBody;  // the body's own object
    };
    std::vector<WatchLink> watchLinks;  // scratch of MakeWatchList
    bool watchListDirty = true;
    // Live-field writes as of the last set-up, and whether the last marking reached any collider: with
    // neither, no collider needs a look.
    uint64_t writesSeen = 0;
    bool collidersMarked = false;
    bool jointsDirty = true;  // a joint's inputs other than its own fields changed (masses, bodies)
    uint64_t stepIndex = 0;
    bool attachAll = true;  // a body came or went: every collider looks for its body again
    int rebuilding = 0;     // contacts ending now are only being rebuilt
    std::vector<float> key;
    ShapeList shapes;
    std::vector<b2Vec2> welded;  // scratch of CreateFixture
    EventList events, batch;
    std::deque<std::vector<Ref<Component>>> receiverLists;  // one per nesting level of Dispatch
    size_t dispatchDepth = 0;
    std::deque<EventList> exitLists;  // one per nesting level of RemoveCollider
    size_t removalDepth = 0;

    Impl();
    ~Impl() override;

    // --- Box2D callbacks: record only (PhysicsContacts.cpp) ---------------------------------------------

    void BeginContact(b2Contact* c) override;
    void EndContact(b2Contact* c) override;
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture*) override {}

    // --- Set-up before a step (PhysicsBodies.cpp) -------------------------------------------------------

    void Sync();
    // Bracket the physics' own transform writes, so they are not taken for someone moving things.
    void BeginOwnWrites();
    void EndOwnWrites();
    static void WatchChain(Object& o);
    // The watch list made anew from the records' chains / every entry's change marked as seen.
    void MakeWatchList();
    void SeeWatched();
    // Marks the records below transforms changed since the last step.
    void MarkMoved();
    static void WakeTouching(b2Body* body);
    // Writes a pose into the transform, keeping z and tilt; remembers what it wrote.
    void WritePose(BodyRecord& r, const b2Vec2& p, const Quat& rotation);
    void WriteBodyPose(BodyRecord& r);
    void CreateBody(BodyRecord& r);
    void Teleport(BodyRecord& r, const Vec3& pos, const Quat& rot);
    void SyncBody(BodyRecord& r, bool moved, bool regrouped);
    void ApplyMass(BodyRecord& r);
    static void ApplyForces(BodyRecord& r);
    BodyRecord* BodyOf(const Object& o) const;
    void DestroyJoint(JointRecord& j);
    void SyncJoint(JointRecord& j);

    // --- Colliders to fixtures (PhysicsShapes.cpp) ------------------------------------------------------

    BodyRecord* FindBody(const Collider2D& c) const;
    void DestroyFixtures(ColliderRecord& c);
    void Detach(ColliderRecord& c);
    void CreateFixture(ColliderRecord& c, const ColliderShape& s, b2FixtureDef& fd, b2Body* body);
    void SyncCollider(ColliderRecord& c, bool moved, bool regrouped);

    // --- After a step (PhysicsBodies.cpp, PhysicsContacts.cpp) ------------------------------------------

    void WriteBack();
    void Deliver();

    // --- Contact pairs and their events (PhysicsContacts.cpp) -------------------------------------------

    static std::unique_ptr<Pair> NewPair();
    Pair& PairOf(ColliderRecord* a, ColliderRecord* b);
    Pair* FindPair(uint64_t k);
    void MakeEvent(PendingEvent& e, EventKind kind, const Pair& p, int side) const;
    void CollectEvents();
    void DropQuietPairs();
    void Dispatch(PendingEvent& e);

    // --- Removal ----------------------------------------------------------------------------------------

    void RemoveCollider(ColliderRecord& c);  // PhysicsContacts.cpp: ends its pairs
    void RemoveBody(BodyRecord& r);          // PhysicsBodies.cpp
};

/// The Box2D world behind a module, for benchmarks that compare its step with plain Box2D's.
struct PhysicsWorldAccess {
    static b2World& World(Physics2D& physics) { return physics.impl_->world; }
    /// The Box2D body of a Rigidbody2D in the physics, or nullptr.
    static b2Body* Body(const Rigidbody2D& rb) { return rb.record_ ? rb.record_->body : nullptr; }
    /// One fixed step with all of the module's own work (set-up, the step, write-back, pairing and
    /// event collection) but no delivery: what receivers do with events is the game's cost, not its.
    static void StepWithoutDelivery(Physics2D& physics, float dt) {
        Physics2D::Impl& w = *physics.impl_;
        w.Sync();
        ++w.stepIndex;
        w.world.Step(dt, physics.velocityIterations, physics.positionIterations);
        w.WriteBack();
        w.CollectEvents();
        w.events.Clear();
        w.DropQuietPairs();
    }
};

}  // namespace engine
