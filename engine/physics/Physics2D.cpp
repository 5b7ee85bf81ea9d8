#include "engine/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <deque>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"

namespace engine {

namespace {

constexpr float kRadToDeg = 57.2957795f;
constexpr float kDegToRad = 0.0174532925f;

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

bool HasTilt(const Quat& q) { return std::fabs(q.x) > 1e-6f || std::fabs(q.y) > 1e-6f; }

// The object's turn about the screen axis, in radians (the z Euler angle when tilted).
float ZAngle(const Quat& q) {
    if (!HasTilt(q)) return 2.0f * std::atan2(q.z, q.w);
    return EulerAngles(q).z * kDegToRad;
}

// `current` with its turn about the screen axis replaced, any x/y tilt kept.
Quat WithZAngle(const Quat& current, float radians) {
    if (!HasTilt(current)) return Quat(std::cos(radians * 0.5f), 0, 0, std::sin(radians * 0.5f));
    const Vec3 e = EulerAngles(current);
    return Euler(Vec3(e.x, e.y, radians * kRadToDeg));
}

// The same, from the sine and cosine Box2D already holds: q ~ (1 + cos a, sin a) is the half-angle turn.
Quat WithZRotation(const Quat& current, const b2Rot& r) {
    if (HasTilt(current)) return WithZAngle(current, r.GetAngle());
    const float w = 1 + r.c, z = r.s, n = std::sqrt(w * w + z * z);
    if (n < 1e-6f) return Quat(0, 0, 0, 1);  // half a turn
    return Quat(w / n, 0, 0, z / n);
}

// A transform's local placement as a 2D map (translation, turn, scale).
Affine2D LocalAffine(const Transform& t) {
    const float a = ZAngle(t.localRotation());
    const float c = std::cos(a), s = std::sin(a);
    const Vec3& sc = t.localScale();
    return {Vec2(c, s) * sc.x, Vec2(-s, c) * sc.y, Vec2(t.localPosition())};
}

Affine2D ScaleAffine(const Vec3& s) { return {{s.x, 0}, {0, s.y}, {0, 0}}; }

b2BodyType ToB2(Rigidbody2D::BodyType t) {
    switch (t) {
        case Rigidbody2D::BodyType::Kinematic: return b2_kinematicBody;
        case Rigidbody2D::BodyType::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

const char* ColliderTypeName(const Collider2D& c) {
    if (dynamic_cast<const BoxCollider2D*>(&c)) return "BoxCollider2D";
    if (dynamic_cast<const CircleCollider2D*>(&c)) return "CircleCollider2D";
    if (dynamic_cast<const CapsuleCollider2D*>(&c)) return "CapsuleCollider2D";
    if (dynamic_cast<const PolygonCollider2D*>(&c)) return "PolygonCollider2D";
    if (dynamic_cast<const EdgeCollider2D*>(&c)) return "EdgeCollider2D";
    return "Collider2D";
}

// Points closer than Box2D's tolerance merged, so its shape checks never fire.
std::vector<b2Vec2> Welded(const std::vector<Vec2>& pts, bool loop) {
    const float minDist = 1.5f * b2_linearSlop;
    std::vector<b2Vec2> out;
    out.reserve(pts.size());
    for (Vec2 p : pts)
        if (out.empty() || b2DistanceSquared(out.back(), ToB2(p)) > minDist * minDist) out.push_back(ToB2(p));
    if (loop)
        while (out.size() > 1 && b2DistanceSquared(out.front(), out.back()) <= minDist * minDist) out.pop_back();
    return out;
}

float Area2(const std::vector<b2Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) a += b2Cross(p[i], p[(i + 1) % p.size()]);
    return a;
}

}  // namespace

// --- Records kept per component -----------------------------------------------------------------------

struct ColliderRecord;
struct JointRecord;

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
};

struct ColliderRecord {
    Collider2D* collider = nullptr;
    uint32_t id = 0;
    BodyRecord* attached = nullptr;    // the body the fixtures are on (own.get() for a static collider)
    std::unique_ptr<BodyRecord> own;   // the static body of a collider with no Rigidbody2D above it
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
};

struct JointRecord {
    SpringJoint2D* spring = nullptr;
    b2Joint* joint = nullptr;
    b2Body* bodyA = nullptr;
    b2Body* bodyB = nullptr;
    std::vector<float> key;
    bool distanceConfigured = false;
    bool reported = false;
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
};

// --- The world ----------------------------------------------------------------------------------------

struct Physics2D::Impl final : b2ContactListener, b2DestructionListener {
    b2World world{b2Vec2(0, -9.81f)};
    b2Body* ground = nullptr;  // the other end of joints without a connected body
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<JointRecord>> joints;
    std::vector<std::unique_ptr<Pair>> pairs;
    std::unordered_map<uint64_t, Pair*> pairIndex;
    uint32_t nextColliderId = 1;
    uint64_t stepIndex = 0;
    bool attachAll = true;  // a body came or went: every collider looks for its body again
    int rebuilding = 0;     // contacts ending now are only being rebuilt
    std::vector<float> key;
    std::vector<ColliderShape> shapes;
    std::vector<PendingEvent> events, batch;
    std::deque<std::vector<Ref<Component>>> receiverLists;  // one per nesting level of Dispatch
    size_t dispatchDepth = 0;

    Impl() {
        world.SetContactListener(this);
        world.SetDestructionListener(this);
        b2BodyDef def;
        def.type = b2_staticBody;
        ground = world.CreateBody(&def);
    }

    ~Impl() override {
        world.SetContactListener(nullptr);
        world.SetDestructionListener(nullptr);
        for (auto& b : bodies) b->rb->physics_ = nullptr, b->rb->record_ = nullptr;
        for (auto& c : colliders) c->collider->physics_ = nullptr, c->collider->record_ = nullptr;
        for (auto& j : joints) j->spring->physics_ = nullptr, j->spring->record_ = nullptr;
    }

    // --- Box2D callbacks: record only ---------------------------------------------------------------

    static ColliderRecord* RecordOf(b2Fixture* f) { return reinterpret_cast<ColliderRecord*>(f->GetUserData().pointer); }

    Pair& PairOf(ColliderRecord* a, ColliderRecord* b) {
        const uint64_t k = (static_cast<uint64_t>(a->id) << 32) | b->id;
        auto it = pairIndex.find(k);
        if (it != pairIndex.end()) return *it->second;
        auto p = std::make_unique<Pair>();
        p->a = a;
        p->b = b;
        p->key = k;
        Pair& ref = *p;
        pairIndex.emplace(k, p.get());
        pairs.push_back(std::move(p));
        return ref;
    }

    Pair* FindPair(uint64_t k) {
        auto it = pairIndex.find(k);
        return it == pairIndex.end() ? nullptr : it->second;
    }

    static void AddPoints(Pair& p, b2Contact* c, bool swapped) {
        const int n = c->GetManifold()->pointCount;
        if (n == 0) return;
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        const Vec2 normal = FromB2(wm.normal) * (swapped ? -1.0f : 1.0f);
        for (int i = 0; i < n; ++i) p.points.push_back({FromB2(wm.points[i]), normal});
    }

    void BeginContact(b2Contact* c) override {
        ColliderRecord* ra = RecordOf(c->GetFixtureA());
        ColliderRecord* rb = RecordOf(c->GetFixtureB());
        if (!ra || !rb) return;
        const bool swapped = ra->id > rb->id;
        if (swapped) std::swap(ra, rb);
        Pair& p = PairOf(ra, rb);
        if (p.count++ > 0) {
            // Another piece of the same two colliders: its points belong to the same new contact.
            if (p.begun && p.beginStep == stepIndex && !p.trigger) AddPoints(p, c, swapped);
            return;
        }
        if (p.suspended) {
            p.suspended = false;
            return;
        }
        const bool trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
        if (trigger != p.trigger) {
            if (p.trigger && (p.inside[0] || p.inside[1])) p.owedExit = true;
            p.wasTouching = false;
            p.trigger = trigger;
        }
        if (p.begun) return;  // the first begin since the last delivery tells the story
        p.begun = true;
        p.endedBeforeBegin = p.ended;
        p.beginStep = stepIndex;
        p.points.clear();
        if (!trigger) AddPoints(p, c, swapped);
        b2Body* ba = (swapped ? c->GetFixtureB() : c->GetFixtureA())->GetBody();
        b2Body* bb = (swapped ? c->GetFixtureA() : c->GetFixtureB())->GetBody();
        p.relVelAB = FromB2(ba->GetLinearVelocity() - bb->GetLinearVelocity());
        p.bodyA = ra->attached ? ra->attached->rb : nullptr;
        p.bodyB = rb->attached ? rb->attached->rb : nullptr;
    }

    void EndContact(b2Contact* c) override {
        ColliderRecord* ra = RecordOf(c->GetFixtureA());
        ColliderRecord* rb = RecordOf(c->GetFixtureB());
        if (!ra || !rb) return;
        if (ra->id > rb->id) std::swap(ra, rb);
        Pair* p = FindPair((static_cast<uint64_t>(ra->id) << 32) | rb->id);
        if (!p || p->count == 0) return;
        if (--p->count == 0) {
            if (rebuilding > 0)
                p->suspended = true;
            else
                p->ended = true;
        }
    }

    void SayGoodbye(b2Joint* joint) override {
        if (auto* r = reinterpret_cast<JointRecord*>(joint->GetUserData().pointer)) r->joint = nullptr;
    }
    void SayGoodbye(b2Fixture*) override {}

    // --- Set-up before a step ---------------------------------------------------------------------------

    static void WakeTouching(b2Body* body) {
        for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) ce->other->SetAwake(true);
    }

    // Writes a pose into the transform, keeping z and tilt; remembers what it wrote.
    static void WritePose(BodyRecord& r, const b2Vec2& p, const Quat& rotation) {
        Transform& t = r.rb->transform();
        t.SetPositionAndRotation(Vec3(p.x, p.y, r.positionSeen.z), rotation);
        r.positionSeen = t.position();
        r.rotationSeen = t.rotation();
    }
    static void WriteBodyPose(BodyRecord& r) {
        const b2Transform& xf = r.body->GetTransform();
        WritePose(r, xf.p, WithZRotation(r.rotationSeen, xf.q));
    }

    void CreateBody(BodyRecord& r) {
        Rigidbody2D& rb = *r.rb;
        const Transform& t = rb.transform();
        r.positionSeen = t.position();
        r.rotationSeen = t.rotation();
        b2BodyDef def;
        def.type = ToB2(rb.bodyType);
        def.position = b2Vec2(r.positionSeen.x, r.positionSeen.y);
        def.angle = ZAngle(r.rotationSeen);
        def.linearVelocity = ToB2(rb.velocity);
        def.angularVelocity = rb.angularVelocity * kDegToRad;
        def.linearDamping = std::max(0.0f, rb.linearDrag);
        def.angularDamping = std::max(0.0f, rb.angularDrag);
        def.gravityScale = rb.gravityScale;
        def.fixedRotation = rb.fixedRotation;
        def.enabled = rb.simulated;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&r);
        r.body = world.CreateBody(&def);
        r.type = rb.bodyType;
        r.simulated = rb.simulated;
        r.fixedRotation = rb.fixedRotation;
        r.linearDrag = rb.linearDrag;
        r.angularDrag = rb.angularDrag;
        r.gravityScale = rb.gravityScale;
        r.mass = rb.mass;
        r.velocitySeen = rb.velocity;
        r.angularVelocitySeen = rb.angularVelocity;
        r.massDirty = true;
        r.poseWritten = r.prevPos = r.currPos = def.position;
        r.angleWritten = r.prevAngle = r.currAngle = def.angle;
    }

    void Teleport(BodyRecord& r, const Vec3& pos, const Quat& rot) {
        const b2Vec2 p(pos.x, pos.y);
        const float a = ZAngle(rot);
        r.body->SetTransform(p, a);
        if (r.body->GetType() != b2_staticBody) r.body->SetAwake(true);
        WakeTouching(r.body);
        r.positionSeen = pos;
        r.rotationSeen = rot;
        r.poseWritten = r.prevPos = r.currPos = p;
        r.angleWritten = r.prevAngle = r.currAngle = a;
    }

    void SyncBody(BodyRecord& r) {
        Rigidbody2D& rb = *r.rb;
        if (!r.body) {
            CreateBody(r);
        } else {
            const Transform& t = rb.transform();
            const Vec3 pos = t.position();
            const Quat rot = t.rotation();
            if (pos != r.positionSeen || rot != r.rotationSeen) {
                Teleport(r, pos, rot);  // code (or a moving parent) placed it
            } else if (r.showingInterpolated) {
                WriteBodyPose(r);  // back to the true pose
            }
            r.showingInterpolated = false;
        }
        b2Body* b = r.body;
        if (rb.bodyType != r.type) {
            ++rebuilding;  // Box2D drops the body's contacts and finds them again next step
            b->SetType(ToB2(rb.bodyType));
            --rebuilding;
            r.type = rb.bodyType;
            r.massDirty = true;
        }
        if (rb.fixedRotation != r.fixedRotation) {
            b->SetFixedRotation(rb.fixedRotation);
            r.fixedRotation = rb.fixedRotation;
            r.massDirty = true;
        }
        if (rb.linearDrag != r.linearDrag) b->SetLinearDamping(std::max(0.0f, r.linearDrag = rb.linearDrag));
        if (rb.angularDrag != r.angularDrag) b->SetAngularDamping(std::max(0.0f, r.angularDrag = rb.angularDrag));
        if (rb.gravityScale != r.gravityScale) b->SetGravityScale(r.gravityScale = rb.gravityScale);
        if (rb.mass != r.mass) {
            r.mass = rb.mass;
            r.massDirty = true;
        }
        if (rb.simulated != r.simulated) {
            b->SetEnabled(rb.simulated);  // a body leaving the simulation ends its contacts for real
            r.simulated = rb.simulated;
        }
        if (rb.velocity != r.velocitySeen) {
            b->SetLinearVelocity(ToB2(rb.velocity));
            r.velocitySeen = rb.velocity;
        }
        if (rb.angularVelocity != r.angularVelocitySeen) {
            b->SetAngularVelocity(rb.angularVelocity * kDegToRad);
            r.angularVelocitySeen = rb.angularVelocity;
        }
    }

    void ApplyMass(BodyRecord& r) {
        r.massDirty = false;
        b2Body* b = r.body;
        if (!b || b->GetType() != b2_dynamicBody) return;
        float mass = r.mass;
        if (!(mass > 0)) {
            Log::Error("{} › Rigidbody2D.mass: must be above 0, got {}; using 0.0001", r.rb->object().Path(), mass);
            mass = r.mass = r.rb->mass = 1e-4f;
        }
        float m0 = 0, i0 = 0;
        b2Vec2 c0(0, 0);
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            if (f->GetDensity() <= 0) continue;
            b2MassData md;
            f->GetMassData(&md);
            m0 += md.mass;
            c0 += md.mass * md.center;
            i0 += md.I;
        }
        b2MassData md;
        md.mass = mass;
        if (m0 > 0) {
            c0 *= 1.0f / m0;
            const float iCentre = i0 - m0 * b2Dot(c0, c0);
            md.center = c0;
            md.I = iCentre * (mass / m0) + mass * b2Dot(c0, c0);
        } else {
            md.center.SetZero();
            md.I = 0;
        }
        b->SetMassData(&md);
    }

    BodyRecord* FindBody(const Collider2D& c) const {
        for (const Object* o = &c.object(); o; o = o->parent())
            for (auto& comp : o->components())
                if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()); rb && rb->record_) return rb->record_;
        return nullptr;
    }

    // Compares the versions of `o`'s transform and its ancestors' with `seen`, and updates `seen`.
    static bool VersionsChanged(const Object& o, std::vector<uint32_t>& seen) {
        size_t i = 0;
        bool changed = false;
        for (const Object* x = &o; x; x = x->parent(), ++i) {
            const uint32_t v = x->transform().version();
            if (i == seen.size()) {
                seen.push_back(v);
                changed = true;
            } else if (seen[i] != v) {
                seen[i] = v;
                changed = true;
            }
        }
        if (i != seen.size()) {
            seen.resize(i);
            changed = true;
        }
        return changed;
    }

    static bool ChainChanged(const ColliderRecord& c) {
        size_t i = 0;
        for (const Object* o = c.collider->object().parent(); o; o = o->parent(), ++i)
            if (i >= c.chain.size() || c.chain[i] != o) return true;
        return i != c.chain.size();
    }

    void DestroyFixtures(ColliderRecord& c) {
        for (b2Fixture* f : c.fixtures) {
            if (f->GetDensity() > 0 && c.attached) c.attached->massDirty = true;
            f->GetBody()->DestroyFixture(f);
        }
        c.fixtures.clear();
    }

    void Detach(ColliderRecord& c) {
        DestroyFixtures(c);
        if (c.own) {
            world.DestroyBody(c.own->body);
            c.own.reset();
        }
        c.attached = nullptr;
        c.key.clear();
    }

    void ReportShapeError(const Collider2D& c, const std::string& error) {
        Log::Error("{} › {}: {}", c.object().Path(), ColliderTypeName(c), error);
    }

    void CreateFixture(ColliderRecord& c, const ColliderShape& s, b2FixtureDef& fd, b2Body* body) {
        auto add = [&](const b2Shape& shape) {
            fd.shape = &shape;
            c.fixtures.push_back(body->CreateFixture(&fd));
        };
        switch (s.kind) {
            case ColliderShape::Kind::Polygon: {
                std::vector<b2Vec2> v = Welded(s.points, true);
                if (v.size() < 3 || v.size() > b2_maxPolygonVertices || Area2(v) <= 4 * b2_epsilon) {
                    ReportShapeError(*c.collider, "a piece of the shape is too small to collide");
                    return;
                }
                b2PolygonShape poly;
                poly.Set(v.data(), static_cast<int32>(v.size()));
                add(poly);
                break;
            }
            case ColliderShape::Kind::Circle: {
                if (s.points.empty() || !(s.radius > 0)) return;
                b2CircleShape circle;
                circle.m_p = ToB2(s.points[0]);
                circle.m_radius = s.radius;
                add(circle);
                break;
            }
            case ColliderShape::Kind::Edges: {
                std::vector<b2Vec2> v = Welded(s.points, s.loop);
                const size_t n = v.size();
                const size_t segments = s.loop && n >= 3 ? n : n - 1;
                if (n < 2) {
                    ReportShapeError(*c.collider, "the points are too close together to make an edge");
                    return;
                }
                for (size_t i = 0; i < segments; ++i) {
                    b2EdgeShape edge;
                    edge.SetTwoSided(v[i], v[(i + 1) % n]);
                    add(edge);
                }
                break;
            }
            case ColliderShape::Kind::Chain: {
                std::vector<b2Vec2> v = Welded(s.points, s.loop);
                b2ChainShape chain;
                if (s.loop) {
                    if (v.size() < 3) {
                        ReportShapeError(*c.collider, "a loop needs 3 points that are not too close together");
                        return;
                    }
                    chain.CreateLoop(v.data(), static_cast<int32>(v.size()));
                } else {
                    if (v.size() < 2) {
                        ReportShapeError(*c.collider, "the points are too close together to make a chain");
                        return;
                    }
                    // Ghost ends continue the first and last segments straight on.
                    const b2Vec2 prev = v[0] + (v[0] - v[1]);
                    const b2Vec2 next = v.back() + (v.back() - v[v.size() - 2]);
                    chain.CreateChain(v.data(), static_cast<int32>(v.size()), prev, next);
                }
                add(chain);
                break;
            }
        }
    }

    void SyncCollider(ColliderRecord& c) {
        Collider2D& col = *c.collider;
        const Object& obj = col.object();
        if (attachAll || c.attachDirty || ChainChanged(c)) {
            BodyRecord* want = FindBody(col);
            const bool same = c.attached && !c.attachDirty && (want ? c.attached == want : c.own != nullptr);
            if (!same) {
                ++rebuilding;
                Detach(c);
                --rebuilding;
                if (want) {
                    c.attached = want;
                } else {
                    c.own = std::make_unique<BodyRecord>();
                    const Vec3 pos = obj.transform().position();
                    const Quat rot = obj.transform().rotation();
                    b2BodyDef def;
                    def.type = b2_staticBody;
                    def.position = b2Vec2(pos.x, pos.y);
                    def.angle = ZAngle(rot);
                    c.own->body = world.CreateBody(&def);
                    c.own->type = Rigidbody2D::BodyType::Static;
                    c.own->positionSeen = pos;
                    c.own->rotationSeen = rot;
                    c.attached = c.own.get();
                }
            }
            c.chain.clear();
            for (const Object* o = obj.parent(); o; o = o->parent()) c.chain.push_back(o);
            c.attachDirty = false;
            c.chainValid = false;
            c.toBodyValid = false;
        }

        if (c.own) {
            // A static collider follows its object.
            if (!c.toBodyValid || VersionsChanged(obj, c.worldVersions)) {
                const Vec3 pos = obj.transform().position();
                const Quat rot = obj.transform().rotation();
                if (pos != c.own->positionSeen || rot != c.own->rotationSeen) {
                    c.own->body->SetTransform(b2Vec2(pos.x, pos.y), ZAngle(rot));
                    WakeTouching(c.own->body);
                    c.own->positionSeen = pos;
                    c.own->rotationSeen = rot;
                }
                c.toBody = ScaleAffine(obj.transform().lossyScale());
                c.toBodyValid = true;
            }
        } else {
            const Object* bodyObject = &c.attached->rb->object();
            size_t n = 0;
            bool same = c.chainValid;
            for (const Object* o = &obj; o && o != bodyObject; o = o->parent(), ++n)
                same = same && n < c.chainVersions.size() && c.chainVersions[n] == o->transform().version();
            if (!same || n != c.chainVersions.size()) {
                c.chainAffine = Affine2D();
                c.chainVersions.clear();
                for (const Object* o = &obj; o && o != bodyObject; o = o->parent()) {
                    c.chainAffine = LocalAffine(o->transform()) * c.chainAffine;
                    c.chainVersions.push_back(o->transform().version());
                }
                c.chainValid = true;
                c.toBodyValid = false;
            }
            const Vec3 scale = bodyObject->transform().lossyScale();
            if (!c.toBodyValid || scale != c.scaleSeen) {
                c.toBody = ScaleAffine(scale) * c.chainAffine;
                c.scaleSeen = scale;
                c.toBodyValid = true;
            }
        }
        const Affine2D& toBody = c.toBody;

        key.clear();
        key.insert(key.end(), {col.isTrigger ? 1.0f : 0.0f, col.offset.x, col.offset.y, col.friction, col.bounciness,
                               toBody.x.x, toBody.x.y, toBody.y.x, toBody.y.y, toBody.t.x, toBody.t.y});
        col.AppendShapeKey(key);
        if (key.size() == c.key.size() && std::memcmp(key.data(), c.key.data(), key.size() * sizeof(float)) == 0) return;

        // A changed trigger flag ends the contacts for real: they come back as the other kind.
        const bool quiet = c.builtAsTrigger == col.isTrigger;
        if (quiet) ++rebuilding;
        DestroyFixtures(c);
        if (quiet) --rebuilding;
        c.key = key;
        c.builtAsTrigger = col.isTrigger;

        shapes.clear();
        std::string error;
        if (!col.BuildShapes(toBody, shapes, error)) {
            ReportShapeError(col, error);  // reported once; tried again when the data changes
            return;
        }
        b2FixtureDef fd;
        fd.friction = std::max(0.0f, col.friction);
        fd.restitution = std::clamp(col.bounciness, 0.0f, 1.0f);
        fd.isSensor = col.isTrigger;
        fd.density = col.isTrigger ? 0.0f : 1.0f;  // the body's mass is spread over its solid colliders
        fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        for (const ColliderShape& s : shapes) CreateFixture(c, s, fd, c.attached->body);
        if (!col.isTrigger) c.attached->massDirty = true;
        if (c.attached->body->GetType() != b2_staticBody) c.attached->body->SetAwake(true);
    }

    BodyRecord* BodyOf(const Object& o) const {
        for (auto& comp : o.components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()); rb && rb->record_) return rb->record_;
        return nullptr;
    }

    void DestroyJoint(JointRecord& j) {
        if (j.joint) world.DestroyJoint(j.joint);
        j.joint = nullptr;
    }

    void SyncJoint(JointRecord& j) {
        SpringJoint2D& s = *j.spring;
        BodyRecord* a = BodyOf(s.object());
        if (!a || !a->body) {
            if (!j.reported) Log::Error("{} › SpringJoint2D: needs an enabled Rigidbody2D on the same object", s.object().Path());
            j.reported = true;
            DestroyJoint(j);
            return;
        }
        j.reported = false;
        BodyRecord* b = nullptr;
        if (Rigidbody2D* other = s.connectedBody.Get()) {
            b = other->record_;
            if (!b || !b->body || b == a) {  // the other body is switched off (or is this one): no joint
                DestroyJoint(j);
                return;
            }
        }
        b2Body* bodyA = a->body;
        b2Body* bodyB = b ? b->body : ground;
        const Vec3 scaleA = s.object().transform().lossyScale();
        const Vec3 scaleB = b ? b->rb->transform().lossyScale() : Vec3(1);
        key.clear();
        key.insert(key.end(), {s.anchor.x, s.anchor.y, s.connectedAnchor.x, s.connectedAnchor.y, s.distance, s.frequency,
                               s.dampingRatio, s.enableCollision ? 1.0f : 0.0f, scaleA.x, scaleA.y, scaleB.x, scaleB.y,
                               bodyA->GetMass(), bodyB->GetMass()});
        if (j.joint && bodyA == j.bodyA && bodyB == j.bodyB && key == j.key) return;
        DestroyJoint(j);

        const b2Vec2 localA(s.anchor.x * scaleA.x, s.anchor.y * scaleA.y);
        const b2Vec2 localB = b ? b2Vec2(s.connectedAnchor.x * scaleB.x, s.connectedAnchor.y * scaleB.y) : ToB2(s.connectedAnchor);
        if (s.autoConfigureDistance && !j.distanceConfigured) {
            s.distance = b2Distance(bodyA->GetWorldPoint(localA), bodyB->GetWorldPoint(localB));
            key[4] = s.distance;
        }
        j.distanceConfigured = true;
        b2DistanceJointDef def;
        def.bodyA = bodyA;
        def.bodyB = bodyB;
        def.localAnchorA = localA;
        def.localAnchorB = localB;
        def.collideConnected = s.enableCollision;
        def.length = std::max(s.distance, b2_linearSlop);
        if (s.frequency > 0) {
            b2LinearStiffness(def.stiffness, def.damping, s.frequency, std::max(0.0f, s.dampingRatio), bodyA, bodyB);
            def.minLength = 0;
            def.maxLength = FLT_MAX;
        } else {
            def.minLength = def.maxLength = def.length;  // a rigid rod
        }
        def.userData.pointer = reinterpret_cast<uintptr_t>(&j);
        j.joint = world.CreateJoint(&def);
        j.bodyA = bodyA;
        j.bodyB = bodyB;
        j.key = key;
        bodyA->SetAwake(true);
    }

    static void ApplyForces(BodyRecord& r) {
        auto& queue = r.rb->forces_;
        if (queue.empty()) return;
        b2Body* b = r.body;
        if (r.simulated && b->GetType() == b2_dynamicBody) {
            for (const auto& f : queue) {
                const bool impulse = f.mode == Rigidbody2D::ForceMode::Impulse;
                switch (f.kind) {
                    case Rigidbody2D::ForceKind::World:
                    case Rigidbody2D::ForceKind::Relative: {
                        const b2Vec2 v = f.kind == Rigidbody2D::ForceKind::World ? ToB2(f.force) : b->GetWorldVector(ToB2(f.force));
                        if (impulse)
                            b->ApplyLinearImpulseToCenter(v, true);
                        else
                            b->ApplyForceToCenter(v, true);
                        break;
                    }
                    case Rigidbody2D::ForceKind::AtPoint:
                        if (impulse)
                            b->ApplyLinearImpulse(ToB2(f.force), ToB2(f.point), true);
                        else
                            b->ApplyForce(ToB2(f.force), ToB2(f.point), true);
                        break;
                    case Rigidbody2D::ForceKind::Torque:
                        if (impulse)
                            b->ApplyAngularImpulse(f.torque, true);
                        else
                            b->ApplyTorque(f.torque, true);
                        break;
                }
            }
        }
        queue.clear();
    }

    void Sync() {
        for (auto& r : bodies) SyncBody(*r);
        for (auto& c : colliders) SyncCollider(*c);
        attachAll = false;
        for (auto& r : bodies)
            if (r->massDirty) ApplyMass(*r);
        for (auto& j : joints) SyncJoint(*j);
        for (auto& r : bodies) {
            ApplyForces(*r);
            r->prevPos = r->body->GetPosition();
            r->prevAngle = r->body->GetAngle();
        }
    }

    // --- After a step -------------------------------------------------------------------------------

    void WriteBack() {
        for (auto& rp : bodies) {
            BodyRecord& r = *rp;
            b2Body* b = r.body;
            if (!b || !r.simulated) continue;
            const b2Vec2 p = b->GetPosition();
            const float a = b->GetAngle();
            r.currPos = p;
            r.currAngle = a;
            if (p != r.poseWritten || a != r.angleWritten) {
                WriteBodyPose(r);
                r.poseWritten = p;
                r.angleWritten = a;
            }
            Rigidbody2D& rb = *r.rb;
            rb.velocity = r.velocitySeen = FromB2(b->GetLinearVelocity());
            rb.angularVelocity = r.angularVelocitySeen = b->GetAngularVelocity() * kRadToDeg;
        }
    }

    PendingEvent MakeEvent(EventKind kind, const Pair& p, int side) const {
        PendingEvent e;
        e.kind = kind;
        e.pairKey = p.key;
        e.side = side;
        const ColliderRecord* self = side == 0 ? p.a : p.b;
        const ColliderRecord* other = side == 0 ? p.b : p.a;
        e.self = self->collider;
        e.other = other->collider;
        e.selfBody = side == 0 ? p.bodyA : p.bodyB;
        e.otherBody = side == 0 ? p.bodyB : p.bodyA;
        if (kind == EventKind::CollisionEnter) {
            e.contacts = p.points;
            if (side == 0)  // stored normals point from a to b; each side sees them pointing at itself
                for (auto& cp : e.contacts) cp.normal = -cp.normal;
            e.relativeVelocity = side == 0 ? p.relVelAB : -p.relVelAB;
        } else if (kind != EventKind::TriggerExit) {
            e.selfBody = self->attached ? self->attached->rb : nullptr;
            e.otherBody = other->attached ? other->attached->rb : nullptr;
        }
        return e;
    }

    void CollectEvents() {
        events.clear();
        for (auto& pp : pairs) {
            Pair& p = *pp;
            if (p.suspended) {  // rebuilt but not touching any more
                p.suspended = false;
                p.ended = true;
            }
            const bool touching = p.count > 0;
            if (p.owedExit) {
                for (int side = 0; side < 2; ++side)
                    if (p.inside[side]) events.push_back(MakeEvent(EventKind::TriggerExit, p, side)), p.inside[side] = false;
                p.owedExit = false;
            }
            if (p.trigger) {
                if (p.wasTouching && ((p.ended && (!p.begun || p.endedBeforeBegin)) || !touching)) {
                    for (int side = 0; side < 2; ++side)
                        if (p.inside[side]) events.push_back(MakeEvent(EventKind::TriggerExit, p, side)), p.inside[side] = false;
                }
                if (p.begun && (!p.wasTouching || p.endedBeforeBegin)) {
                    for (int side = 0; side < 2; ++side) {
                        events.push_back(MakeEvent(EventKind::TriggerEnter, p, side));
                        events.back().alsoExit = !touching;
                    }
                } else if (touching && p.wasTouching) {
                    for (int side = 0; side < 2; ++side) events.push_back(MakeEvent(EventKind::TriggerStay, p, side));
                }
            } else if (p.begun) {
                for (int side = 0; side < 2; ++side) events.push_back(MakeEvent(EventKind::CollisionEnter, p, side));
            }
            p.wasTouching = touching;
            p.begun = p.ended = p.endedBeforeBegin = false;
        }
    }

    void RemovePair(Pair* p) {
        pairIndex.erase(p->key);
        auto it = std::find_if(pairs.begin(), pairs.end(), [&](auto& q) { return q.get() == p; });
        if (it != pairs.end()) pairs.erase(it);
    }

    void DropQuietPairs() {
        auto keep = [&](const std::unique_ptr<Pair>& p) {
            if (p->count > 0 || p->inside[0] || p->inside[1] || p->owedExit || p->suspended) return true;
            pairIndex.erase(p->key);
            return false;
        };
        pairs.erase(std::stable_partition(pairs.begin(), pairs.end(), keep), pairs.end());
    }

    static void CollectReceivers(Collider2D& self, Rigidbody2D* body, std::vector<Ref<Component>>& out) {
        if (self.object().IsDestroying()) return;
        for (auto& c : self.object().components()) out.emplace_back(c.get());
        if (body && body->IsAlive() && &body->object() != &self.object() && !body->object().IsDestroying())
            for (auto& c : body->object().components()) out.emplace_back(c.get());
    }

    void Dispatch(PendingEvent& e) {
        Collider2D* self = e.self.Get();
        if (!self || !e.other) return;
        if (!e.allowDisabledSelf && !self->isActiveAndEnabled()) return;
        Pair* p = nullptr;
        if (e.kind == EventKind::TriggerEnter || e.kind == EventKind::TriggerStay) {
            // The overlap must still stand: neither side switched off meanwhile.
            p = FindPair(e.pairKey);
            if (!p || !e.other->isActiveAndEnabled()) return;
            if (e.kind == EventKind::TriggerStay && !p->inside[e.side]) return;
            if (e.kind == EventKind::TriggerEnter) p->inside[e.side] = !e.alsoExit;
        }
        if (dispatchDepth == receiverLists.size()) receiverLists.emplace_back();
        std::vector<Ref<Component>>& receivers = receiverLists[dispatchDepth];
        receivers.clear();
        CollectReceivers(*self, e.selfBody.Get(), receivers);
        ++dispatchDepth;
        Call(e, *self, receivers);
        --dispatchDepth;
        receivers.clear();
    }

    static void Call(PendingEvent& e, Collider2D& self, const std::vector<Ref<Component>>& receivers) {
        Collider2D& other = *e.other;
        if (e.kind == EventKind::CollisionEnter) {
            Collision col;
            col.thisCollider = &self;
            col.otherCollider = &other;
            col.thisRigidbody = e.selfBody.Get();
            col.otherRigidbody = e.otherBody.Get();
            col.otherRoot = &other.object().Root();
            col.contacts = std::move(e.contacts);
            col.relativeVelocity = e.relativeVelocity;
            for (auto& r : receivers)
                if (Component* c = r.Get(); c && c->isActiveAndEnabled()) c->OnCollisionEnter(col);
            return;
        }
        for (auto& r : receivers) {
            Component* c = r.Get();
            if (!c || !c->isActiveAndEnabled()) continue;
            switch (e.kind) {
                case EventKind::TriggerEnter: c->OnTriggerEnter(other); break;
                case EventKind::TriggerStay: c->OnTriggerStay(other); break;
                case EventKind::TriggerExit: c->OnTriggerExit(other); break;
                default: break;
            }
        }
        if (e.kind == EventKind::TriggerEnter && e.alsoExit)
            for (auto& r : receivers)
                if (Component* c = r.Get(); c && c->isActiveAndEnabled()) c->OnTriggerExit(other);
    }

    void Deliver() {
        CollectEvents();
        // Receivers may disable colliders (which delivers their exits at once) or start new work;
        // the batch is not touched by either.
        batch.swap(events);
        for (auto& e : batch) Dispatch(e);
        batch.clear();
        DropQuietPairs();
    }

    // --- Removal ----------------------------------------------------------------------------------------

    void RemoveCollider(ColliderRecord& c) {
        DestroyFixtures(c);
        std::vector<PendingEvent> exits;
        for (size_t i = 0; i < pairs.size();) {
            Pair& p = *pairs[i];
            if (p.a != &c && p.b != &c) {
                ++i;
                continue;
            }
            for (int side = 0; side < 2; ++side)
                if (p.inside[side]) {
                    exits.push_back(MakeEvent(EventKind::TriggerExit, p, side));
                    exits.back().allowDisabledSelf = true;
                }
            pairIndex.erase(p.key);
            pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (c.own) world.DestroyBody(c.own->body);
        c.collider->record_ = nullptr;
        auto it = std::find_if(colliders.begin(), colliders.end(), [&](auto& p) { return p.get() == &c; });
        colliders.erase(it);  // frees c
        for (auto& e : exits) Dispatch(e);
    }

    void RemoveBody(BodyRecord& r) {
        if (r.showingInterpolated && r.body) WriteBodyPose(r);  // leave the object where the body really is
        ++rebuilding;
        for (auto& c : colliders)
            if (c->attached == &r) {
                DestroyFixtures(*c);
                c->attached = nullptr;
                c->attachDirty = true;
                c->key.clear();
            }
        if (r.body) world.DestroyBody(r.body);  // its joints go too (SayGoodbye)
        --rebuilding;
        r.rb->record_ = nullptr;
        auto it = std::find_if(bodies.begin(), bodies.end(), [&](auto& p) { return p.get() == &r; });
        bodies.erase(it);
        attachAll = true;
    }
};

// --- Physics2D ----------------------------------------------------------------------------------------

Physics2D::Physics2D() : impl_(std::make_unique<Impl>()) {}
Physics2D::~Physics2D() = default;

Vec2 Physics2D::gravity() const { return FromB2(impl_->world.GetGravity()); }
void Physics2D::SetGravity(Vec2 g) { impl_->world.SetGravity(ToB2(g)); }

void Physics2D::OnFixedStep(Engine& engine) {
    Impl& w = *impl_;
    w.Sync();
    ++w.stepIndex;
    w.world.Step(engine.time.fixedDeltaTime, velocityIterations, positionIterations);
    w.WriteBack();
    w.Deliver();
}

void Physics2D::OnRender(Engine& engine) {
    const Time& t = engine.time;
    if (!(t.fixedDeltaTime > 0)) return;
    const float alpha = std::clamp((t.time - t.fixedTime) / t.fixedDeltaTime, 0.0f, 1.0f);
    for (auto& rp : impl_->bodies) {
        BodyRecord& r = *rp;
        if (!r.body || !r.simulated || r.rb->interpolation != Rigidbody2D::Interpolation::Interpolate) continue;
        if (r.prevPos == r.currPos && r.prevAngle == r.currAngle) continue;
        const Transform& tr = r.rb->transform();
        if (tr.position() != r.positionSeen || tr.rotation() != r.rotationSeen) continue;  // moved by code: teleports next step
        const b2Vec2 p = r.prevPos + alpha * (r.currPos - r.prevPos);
        const float a = r.prevAngle + alpha * (r.currAngle - r.prevAngle);
        Impl::WritePose(r, p, WithZAngle(r.rotationSeen, a));
        r.showingInterpolated = true;
    }
}

void Physics2D::OnSceneUnloaded(Engine&) {
    if (!impl_->bodies.empty() || !impl_->colliders.empty() || !impl_->joints.empty()) return;
    const b2Vec2 g = impl_->world.GetGravity();
    impl_ = std::make_unique<Impl>();
    impl_->world.SetGravity(g);
}

void Physics2D::Add(Rigidbody2D& rb) {
    if (rb.record_) return;
    auto r = std::make_unique<BodyRecord>();
    r->rb = &rb;
    rb.record_ = r.get();
    impl_->bodies.push_back(std::move(r));
    impl_->attachAll = true;
}

void Physics2D::Remove(Rigidbody2D& rb) {
    if (rb.record_) impl_->RemoveBody(*rb.record_);
}

void Physics2D::Add(Collider2D& c) {
    if (c.record_) return;
    auto r = std::make_unique<ColliderRecord>();
    r->collider = &c;
    r->id = impl_->nextColliderId++;
    c.record_ = r.get();
    impl_->colliders.push_back(std::move(r));
}

void Physics2D::Remove(Collider2D& c) {
    if (c.record_) impl_->RemoveCollider(*c.record_);
}

void Physics2D::Add(SpringJoint2D& j) {
    if (j.record_) return;
    auto r = std::make_unique<JointRecord>();
    r->spring = &j;
    j.record_ = r.get();
    impl_->joints.push_back(std::move(r));
}

void Physics2D::Remove(SpringJoint2D& j) {
    JointRecord* r = j.record_;
    if (!r) return;
    impl_->DestroyJoint(*r);
    j.record_ = nullptr;
    auto& list = impl_->joints;
    list.erase(std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == r; }));
}

Vec2 Physics2D::BodyPosition(const Rigidbody2D& rb) const {
    if (rb.record_ && rb.record_->body) return FromB2(rb.record_->body->GetPosition());
    return Vec2(rb.transform().position());
}

float Physics2D::BodyRotation(const Rigidbody2D& rb) const {
    if (rb.record_ && rb.record_->body) return rb.record_->body->GetAngle() * kRadToDeg;
    return ZAngle(rb.transform().rotation()) * kRadToDeg;
}

Vec2 Physics2D::BodyWorldCenter(const Rigidbody2D& rb) const {
    if (rb.record_ && rb.record_->body) return FromB2(rb.record_->body->GetWorldCenter());
    return Vec2(rb.transform().position());
}

float Physics2D::BodyInertia(const Rigidbody2D& rb) const {
    if (!rb.record_ || !rb.record_->body) return 0;
    const b2Body* b = rb.record_->body;
    const b2Vec2 c = b->GetLocalCenter();
    return std::max(0.0f, b->GetInertia() - b->GetMass() * b2Dot(c, c));
}

bool Physics2D::BodyAwake(const Rigidbody2D& rb) const {
    return rb.record_ && rb.record_->body && rb.record_->body->IsEnabled() && rb.record_->body->IsAwake();
}

// --- Debug view ---------------------------------------------------------------------------------------

void Physics2D::DebugGeometry(std::vector<DebugLine>& lines, std::vector<DebugPoint>& points) const {
    const b2World& world = impl_->world;
    auto line = [&](const b2Vec2& a, const b2Vec2& b, const Color& c) { lines.push_back({FromB2(a), FromB2(b), c}); };
    for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        Color bodyColor = kDebugStatic;
        if (!b->IsEnabled())
            bodyColor = kDebugNotSimulated;
        else if (b->GetType() == b2_dynamicBody)
            bodyColor = b->IsAwake() ? kDebugDynamic : kDebugAsleep;
        else if (b->GetType() == b2_kinematicBody)
            bodyColor = kDebugKinematic;
        const b2Transform& xf = b->GetTransform();
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            const Color color = f->IsSensor() && b->IsEnabled() ? kDebugTrigger : bodyColor;
            const b2Shape* shape = f->GetShape();
            switch (shape->GetType()) {
                case b2Shape::e_circle: {
                    const auto* s = static_cast<const b2CircleShape*>(shape);
                    const b2Vec2 centre = b2Mul(xf, s->m_p);
                    constexpr int kSegments = 20;
                    b2Vec2 prev = centre + b2Vec2(s->m_radius, 0);
                    for (int i = 1; i <= kSegments; ++i) {
                        const float a = 2 * b2_pi * static_cast<float>(i) / kSegments;
                        const b2Vec2 next = centre + s->m_radius * b2Vec2(std::cos(a), std::sin(a));
                        line(prev, next, color);
                        prev = next;
                    }
                    line(centre, centre + s->m_radius * xf.q.GetXAxis(), color);  // shows the turn
                    break;
                }
                case b2Shape::e_polygon: {
                    const auto* s = static_cast<const b2PolygonShape*>(shape);
                    for (int i = 0; i < s->m_count; ++i)
                        line(b2Mul(xf, s->m_vertices[i]), b2Mul(xf, s->m_vertices[(i + 1) % s->m_count]), color);
                    break;
                }
                case b2Shape::e_edge: {
                    const auto* s = static_cast<const b2EdgeShape*>(shape);
                    line(b2Mul(xf, s->m_vertex1), b2Mul(xf, s->m_vertex2), color);
                    break;
                }
                case b2Shape::e_chain: {
                    const auto* s = static_cast<const b2ChainShape*>(shape);
                    for (int i = 0; i + 1 < s->m_count; ++i) line(b2Mul(xf, s->m_vertices[i]), b2Mul(xf, s->m_vertices[i + 1]), color);
                    break;
                }
                default: break;
            }
        }
    }
    for (const b2Joint* j = world.GetJointList(); j; j = j->GetNext()) {
        if (!const_cast<b2Joint*>(j)->GetBodyA()->IsEnabled()) continue;  // Box2D has no const accessor
        line(j->GetAnchorA(), j->GetAnchorB(), kDebugJoint);
    }
    for (const b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching() || c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
        const int n = c->GetManifold()->pointCount;
        if (n == 0) continue;
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        for (int i = 0; i < n; ++i) {
            points.push_back({FromB2(wm.points[i]), kDebugContact});
            line(wm.points[i], wm.points[i] + 0.3f * wm.normal, kDebugContact);
        }
    }
}

}  // namespace engine
