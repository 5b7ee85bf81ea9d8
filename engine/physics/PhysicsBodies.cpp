// Bodies, joints and queued forces are brought in line with their components before each step, and
// bodies write their pose and motion back after it.

#include <algorithm>
#include <cfloat>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"

namespace engine {

namespace {

// The same, from the sine and cosine Box2D already holds: q ~ (1 + cos a, sin a) is the half-angle turn.
Quat WithZRotation(const Quat& current, const b2Rot& r) {
    if (HasTilt(current)) return WithZAngle(current, r.GetAngle());
    // (1 + cos a, sin a) points along half the angle, so normalising it gives the quaternion
    // without trigonometry. For a quarter turn w = 1 and z = 1, n is 1.414, and both parts become
    // 0.707. At half a turn both parts vanish and there is nothing to normalise, hence the case
    // below.
    const float w = 1 + r.c, z = r.s, n = std::sqrt(w * w + z * z);
    if (n < 1e-6f) return Quat(0, 0, 0, 1);  // half a turn
    return Quat(w / n, 0, 0, z / n);
}

b2BodyType ToB2(Rigidbody2D::BodyType t) {
    switch (t) {
        case Rigidbody2D::BodyType::Kinematic: return b2_kinematicBody;
        case Rigidbody2D::BodyType::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

}  // namespace

// --- Set-up before a step -----------------------------------------------------------------------------

void Physics2D::Impl::Sync() {
    // Transforms are looked at only when a watched one changed or the hierarchy did, and then only
    // those of the records below the changed ones; fields only when written. Everything else stands
    // as it was after the last step.
    const uint64_t structure = engine ? engine->structureVersion() : 0;
    const bool regrouped = structure != structureSeen;  // parents changed: chains are walked again
    // Three sources count as a move: one noted earlier by BeginOwnWrites or EndOwnWrites, a
    // watched transform changed since the last EndOwnWrites, and a new hierarchy, which can shift
    // objects without a write of their own.
    const bool moved = movedMeanwhile || Transform::watchedChanges() != watchedSeen || regrouped;
    structureSeen = structure;
    movedMeanwhile = false;
    const bool attachEvery = attachAll;
    // Every record is compared when the hierarchy or the set of records changed, or after any move
    // when bodies nest; otherwise the watch list tells which hang from moved transforms.
    const bool everything = regrouped || attachEvery || watchListDirty || anyNested;
    // The counter covers live fields only. Rigidbody2D settings are compared one by one in
    // SyncBody, which runs for each body in each step.
    const bool written = ChangeFlag::writes() != writesSeen;
    collidersMarked = false;
    if (!everything && moved) MarkMoved();
    // Cleared before the bodies are walked, since SyncBody only ever adds to it.
    if (regrouped || attachEvery) anyNested = false;
    // Bodies go first, so each has its Box2D body by the time colliders, masses, joints and forces
    // need one.
    for (auto& r : bodies) SyncBody(*r, everything ? moved || attachEvery : r->recheck, regrouped || attachEvery);
    // Colliders come to be attached anew only with a body coming or going or a collider joining.
    if (everything || written || collidersMarked)
        for (auto& c : colliders) {
            const bool cMoved = everything ? moved : c->recheck;
            c->recheck = false;
            if (cMoved || attachEvery || c->attachDirty || c->collider->fieldsChanged_.changed) SyncCollider(*c, cMoved, regrouped);
        }
    attachAll = false;
    for (auto& r : bodies)
        if (r->massDirty) {
            // Masses wait until the colliders are done, because ApplyMass adds up the fixtures on
            // the body, and come before the joints, whose key and stiffness use the result.
            ApplyMass(*r);
            jointsDirty = true;  // joints are tuned to the masses
        }
    if ((everything && moved) || attachEvery || jointsDirty) {
        for (auto& j : joints) SyncJoint(*j);
        jointsDirty = false;
    } else {
        // A joint reads its fields, the two masses (jointsDirty) and its bodies' objects' scales.
        auto moves = [](const BodyRecord* r) { return r && r->recheck; };
        // The recheck marks of the bodies are still standing here; they are cleared in the last
        // loop, after the joints have used them.
        if (written || moved)
            for (auto& j : joints)
                if (j->spring->fieldsChanged_.changed || moves(j->recordA) || moves(j->recordB)) SyncJoint(*j);
    }
    EndOwnWrites();
    for (auto& r : bodies) {
        // Forces come after the masses, as an impulse changes the velocity by its size over the
        // mass at that moment.
        ApplyForces(*r);
        // Pose before the step, where OnRender starts its blend; WriteBack supplies the other end.
        r->prevPos = r->body->GetPosition();
        r->prevAngle = r->body->GetAngle();
        r->recheck = false;
    }
    // A full pass did not go through MarkMoved, so the versions in the watch list are behind. A
    // rebuilt list takes the current ones by itself; otherwise SeeWatched catches up, or the next
    // MarkMoved would mark the same moves again.
    if (watchListDirty)
        MakeWatchList();
    else if (everything && moved)
        SeeWatched();
    writesSeen = ChangeFlag::writes();  // a joint's own distance write included: it has been read
}

void Physics2D::Impl::MakeWatchList() {
    // Builds a table from transform to the records that depend on it. Each body and collider is
    // linked to its own object and all its ancestors, the links are sorted by transform, and equal
    // transforms fold into one entry with a run in watchDependents. A body and a collider on one
    // object with one parent make four links, then two entries with runs of two, starting at 0 and
    // 2.
    watchLinks.clear();
    uint32_t order = 0;
    for (auto& r : bodies) {
        const Object& o = r->rb->object();
        // Kept so that SyncBody can tell, once the hierarchy has changed, whether this body's
        // ancestors did.
        RecordAncestors(o, r->chain);
        r->watchSlot = 0;
        for (const Object* x = &o; x; x = x->parent())
            watchLinks.push_back({&x->transform(), order++, {r.get(), nullptr}, x == &o});
    }
    for (auto& c : colliders)
        for (const Object* x = &c->collider->object(); x; x = x->parent())
            watchLinks.push_back({&x->transform(), order++, {nullptr, c.get()}, false});
    std::sort(watchLinks.begin(), watchLinks.end(), [](const WatchLink& a, const WatchLink& b) {
        // std::less gives pointers a total order even when they come from different allocations.
        // The running number settles ties, as std::sort need not keep equal links in order.
        if (a.transform != b.transform) return std::less<const Transform*>()(a.transform, b.transform);
        return a.order < b.order;
    });
    watched.clear();
    watchDependents.clear();
    for (const WatchLink& l : watchLinks) {
        if (watched.empty() || watched.back().transform != l.transform)
            watched.push_back({l.transform, l.transform->version(), static_cast<uint32_t>(watchDependents.size()), 0});
        watchDependents.push_back(l.dependent);
        ++watched.back().dependentCount;
        // Slots count from 1, with 0 for none: the size after the push is the entry's index plus
        // one.
        if (l.ownBody) l.dependent.body->watchSlot = static_cast<uint32_t>(watched.size());
    }
    watchListDirty = false;
}

void Physics2D::Impl::SeeWatched() {
    for (WatchedTransform& w : watched) w.seen = w.transform->version();
}

void Physics2D::Impl::MarkMoved() {
    for (WatchedTransform& w : watched) {
        const uint32_t v = w.transform->version();
        // Tested for difference, not for greater, so a version that wraps around still counts as
        // changed.
        if (v == w.seen) continue;
        w.seen = v;
        const WatchDependent* d = watchDependents.data() + w.firstDependent;
        for (uint32_t i = 0; i < w.dependentCount; ++i, ++d)
            if (d->body) {
                d->body->recheck = true;
            } else {
                d->collider->recheck = true;
                // Lets Sync skip its collider loop when the moves touched bodies alone.
                collidersMarked = true;
            }
    }
}

void Physics2D::Impl::BeginOwnWrites() {
    // The counter does not say who wrote. A change since the last EndOwnWrites must be noted now,
    // because the coming writes raise the same counter and EndOwnWrites then accepts the total as
    // seen.
    if (Transform::watchedChanges() != watchedSeen) movedMeanwhile = true;
}

void Physics2D::Impl::EndOwnWrites() {
    watchedSeen = Transform::watchedChanges();
    if (anyNested) movedMeanwhile = true;  // a body written back carries the bodies below it along
}

void Physics2D::Impl::WatchChain(Object& o) {
    // The ancestors are watched as well, since moving a parent moves the body without a write to
    // the body's own transform.
    for (Object* x = &o; x; x = x->parent()) x->transform().Watch();
}

void Physics2D::Impl::WakeTouching(b2Body* body) {
    // The list still holds the contacts from before a teleport, so a body asleep on top of the one
    // that left wakes and falls. Box2D lists pairs whose bounding boxes overlap, so close
    // neighbours can wake too.
    for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) ce->other->SetAwake(true);
}

void Physics2D::Impl::WritePose(BodyRecord& r, const b2Vec2& p, const Quat& rotation) {
    Transform& t = r.rb->transform();
    const uint32_t before = t.version();
    t.SetPositionAndRotation(Vec3(p.x, p.y, r.positionSeen.z), rotation);
    // Read back instead of copied: under a parent the pose goes through local space and may return
    // slightly rounded, and the exact comparison in SyncBody would then take it for a teleport.
    r.positionSeen = t.position();
    r.rotationSeen = t.rotation();
    // The physics' own write is no move to compare next step, unless someone else's came first.
    if (r.watchSlot && !watchListDirty) {
        // The version is moved on only if it was up to date before this write. If other code had
        // moved the transform first, the entry stays behind and MarkMoved still reports it. Slots
        // mean nothing once the list is dirty, hence the test above.
        WatchedTransform& w = watched[r.watchSlot - 1];
        if (w.transform == &t && w.seen == before) w.seen = t.version();
    }
}

void Physics2D::Impl::WriteBodyPose(BodyRecord& r) {
    const b2Transform& xf = r.body->GetTransform();
    // The solver knows only the turn about z; rotationSeen brings the x/y tilt the object had.
    WritePose(r, xf.p, WithZRotation(r.rotationSeen, xf.q));
}

void Physics2D::Impl::CreateBody(BodyRecord& r) {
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
    // Leads from a Box2D body back to its record. The record's address holds while the body
    // exists, as RemoveBody destroys the body before it resets the record.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&r);
    r.body = world.CreateBody(&def);
    // Copies of what the body was made with; SyncBody passes a setting on only when the component
    // differs from them. The drags are kept unclamped, so a field at -1 matches its copy and is
    // not sent again each step.
    r.type = rb.bodyType;
    r.simulated = rb.simulated;
    r.fixedRotation = rb.fixedRotation;
    r.linearDrag = rb.linearDrag;
    r.angularDrag = rb.angularDrag;
    r.gravityScale = rb.gravityScale;
    r.mass = rb.mass;
    r.velocitySeen = rb.velocity;
    r.angularVelocitySeen = rb.angularVelocity;
    // The body has no fixtures yet; its mass is worked out after the colliders have been synced.
    r.massDirty = true;
    r.poseWritten = r.prevPos = r.currPos = def.position;
    r.angleWritten = r.prevAngle = r.currAngle = def.angle;
}

void Physics2D::Impl::Teleport(BodyRecord& r, const Vec3& pos, const Quat& rot) {
    const b2Vec2 p(pos.x, pos.y);
    const float a = ZAngle(rot);
    r.body->SetTransform(p, a);
    if (r.body->GetType() != b2_staticBody) r.body->SetAwake(true);
    WakeTouching(r.body);
    r.positionSeen = pos;
    r.rotationSeen = rot;
    // Both ends of the blend move to the new place, so OnRender does not sweep the body across the
    // gap. The velocity is left as it was.
    r.poseWritten = r.prevPos = r.currPos = p;
    r.angleWritten = r.prevAngle = r.currAngle = a;
}

void Physics2D::Impl::SyncBody(BodyRecord& r, bool moved, bool regrouped) {
    Rigidbody2D& rb = *r.rb;
    if (regrouped) {
        WatchChain(rb.object());
        if (AncestorsChanged(rb.object(), r.chain)) watchListDirty = true;
        r.nested = false;
        // Any registered body further up will do. Such a body carries this one along when its pose
        // is written back, which the watch list alone would not show.
        for (const Object* o = rb.object().parent(); o && !r.nested; o = o->parent()) r.nested = BodyOf(*o) != nullptr;
        anyNested = anyNested || r.nested;
    }
    if (!r.body) {
        CreateBody(r);
    } else if (!moved) {
        if (r.showingInterpolated) WriteBodyPose(r);  // back to the true pose
        r.showingInterpolated = false;
    } else {
        const Transform& t = rb.transform();
        const Vec3 pos = t.position();
        const Quat rot = t.rotation();
        // Values are compared because a new version need not mean a new pose: a change of scale,
        // or a write of the same position, should not teleport the body.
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
        // Box2D recomputes the mass from the fixture densities on a change of type or of
        // fixedRotation, so ApplyMass has to put the component's mass back.
        r.massDirty = true;
    }
    if (rb.fixedRotation != r.fixedRotation) {
        b->SetFixedRotation(rb.fixedRotation);
        r.fixedRotation = rb.fixedRotation;
        r.massDirty = true;
    }
    // The assignment inside stores the raw value as seen, while Box2D gets it clamped to 0 or
    // more.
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
    // velocitySeen is what WriteBack last stored in the component, so a difference means that code
    // has set it since. Sending it regardless would replace the solver's value with its own copy.
    if (rb.velocity != r.velocitySeen) {
        b->SetLinearVelocity(ToB2(rb.velocity));
        r.velocitySeen = rb.velocity;
    }
    if (rb.angularVelocity != r.angularVelocitySeen) {
        b->SetAngularVelocity(rb.angularVelocity * kDegToRad);
        r.angularVelocitySeen = rb.angularVelocity;
    }
}

void Physics2D::Impl::ApplyMass(BodyRecord& r) {
    r.massDirty = false;
    b2Body* b = r.body;
    // Static and kinematic bodies have no mass to set. The flag may be dropped here because a
    // later change to dynamic raises it again.
    if (!b || b->GetType() != b2_dynamicBody) return;
    float mass = r.mass;
    // The negation catches NaN as well. The replacement is written to the component too, so the
    // error is logged once and not in each step.
    if (!(mass > 0)) {
        Log::Error("{} › Rigidbody2D.mass: must be above 0, got {}; using 0.0001", r.rb->object().Path(), mass);
        mass = r.mass = r.rb->mass = 1e-4f;
    }
    float m0 = 0, i0 = 0;
    b2Vec2 c0(0, 0);
    // The fixtures supply the shape of the mass and the component its amount. Each fixture's
    // inertia is about the body's origin, so the sums can be added directly; fixtures without
    // density take no part.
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
        // Inertia scales with mass only about the centre, so it is moved there, scaled and moved
        // back. A 2 by 2 box of density 1 centred at (1, 0) has m0 = 4 and i0 = 6.667, so iCentre
        // is 2.667. For mass 2 that gives 2.667 * 0.5 + 2 * 1 = 3.333.
        const float iCentre = i0 - m0 * b2Dot(c0, c0);
        md.center = c0;
        md.I = iCentre * (mass / m0) + mass * b2Dot(c0, c0);
    } else {
        // Without a fixture that has density there is no extent to go by: the centre is the body's
        // origin, and with zero inertia Box2D lets no torque turn the body.
        md.center.SetZero();
        md.I = 0;
    }
    b->SetMassData(&md);
}

void Physics2D::Impl::ApplyForces(BodyRecord& r) {
    auto& queue = r.rb->forces_;
    if (queue.empty()) return;
    b2Body* b = r.body;
    if (r.simulated && b->GetType() == b2_dynamicBody) {
        queue.ForEach([&](const Rigidbody2D::QueuedForce& f) {
            const bool impulse = f.mode == Rigidbody2D::ForceMode::Impulse;
            switch (f.kind) {
                case Rigidbody2D::ForceKind::World:
                case Rigidbody2D::ForceKind::Relative: {
                    // Relative forces are given along the body's own axes and turn with it.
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
        });
    }
    // Emptied even when nothing was applied, so forces queued on a switched-off or non-dynamic
    // body do not pile up and strike all at once later.
    queue.clear();
}

BodyRecord* Physics2D::Impl::BodyOf(const Object& o) const {
    // A Rigidbody2D without a record is not registered with the physics and is passed over.
    for (auto& comp : o.components())
        if (auto* rb = ComponentCast<Rigidbody2D>(comp.get()); rb && rb->record_) return rb->record_;
    return nullptr;
}

void Physics2D::Impl::DestroyJoint(JointRecord& j) {
    if (j.joint) world.DestroyJoint(j.joint);
    j.joint = nullptr;
}

void Physics2D::Impl::SyncJoint(JointRecord& j) {
    SpringJoint2D& s = *j.spring;
    s.fieldsChanged_.changed = false;  // all read below (the distance written below is its own)
    BodyRecord* a = BodyOf(s.object());
    // Both ends are noted even when no joint can be made, so Sync can look at the joint again when
    // either body moves.
    j.recordA = a;
    j.recordB = nullptr;
    if (!a || !a->body) {
        // Logged once per spell without a body; finding one again resets the flag.
        if (!j.reported) Log::Error("{} › SpringJoint2D: needs an enabled Rigidbody2D on the same object", s.object().Path());
        j.reported = true;
        DestroyJoint(j);
        return;
    }
    j.reported = false;
    BodyRecord* b = nullptr;
    if (Rigidbody2D* other = s.connectedBody->Get()) {
        b = other->record_;
        j.recordB = b;
        if (!b || !b->body || b == a) {  // the other body is switched off (or is this one): no joint
            DestroyJoint(j);
            return;
        }
    }
    b2Body* bodyA = a->body;
    b2Body* bodyB = b ? b->body : ground;
    const Vec3 scaleA = s.object().transform().lossyScale();
    const Vec3 scaleB = b ? b->rb->transform().lossyScale() : Vec3(1);
    // Compared in place every step; kept in j.key when the joint is made.
    const Vec2 anchor = s.anchor, connectedAnchor = s.connectedAnchor;
    // Everything the joint is made from, in a fixed order: distance must stay at index 4, where it
    // is patched below. Scales belong here because the anchors are multiplied by them, and masses
    // because the stiffness depends on them.
    const float now[] = {anchor.x, anchor.y, connectedAnchor.x, connectedAnchor.y, s.distance, s.frequency,
                         s.dampingRatio, s.enableCollision ? 1.0f : 0.0f, scaleA.x, scaleA.y, scaleB.x, scaleB.y,
                         bodyA->GetMass(), bodyB->GetMass()};
    if (j.joint && bodyA == j.bodyA && bodyB == j.bodyB && j.key.size() == std::size(now) &&
        std::equal(std::begin(now), std::end(now), j.key.begin()))
        return;
    DestroyJoint(j);
    key.assign(std::begin(now), std::end(now));

    const b2Vec2 localA(anchor.x * scaleA.x, anchor.y * scaleA.y);
    // The ground body lies unrotated at the origin, so without a connected body the anchor is a
    // world point and takes no scale.
    const b2Vec2 localB = b ? b2Vec2(connectedAnchor.x * scaleB.x, connectedAnchor.y * scaleB.y) : ToB2(connectedAnchor);
    // Measured only for the first joint a record makes; later rebuilds keep the distance, however
    // far apart the bodies are by then.
    if (s.autoConfigureDistance && !j.distanceConfigured) {
        s.distance = b2Distance(bodyA->GetWorldPoint(localA), bodyB->GetWorldPoint(localB));
        // The key was filled before the distance was measured. Left alone, it would differ from
        // the field in the next comparison and the joint would be made again.
        key[4] = s.distance;
        s.fieldsChanged_.changed = false;
    }
    j.distanceConfigured = true;
    b2DistanceJointDef def;
    def.bodyA = bodyA;
    def.bodyB = bodyB;
    def.localAnchorA = localA;
    def.localAnchorB = localB;
    def.collideConnected = s.enableCollision;
    def.length = std::max(s.distance.get(), b2_linearSlop);
    if (s.frequency > 0) {
        // Stiffness follows from the frequency and the masses. Two bodies of mass 2 act as a
        // reduced mass of 1, so 1 Hz gives (2 * pi)^2, about 39.5. Against the ground the body's
        // own mass counts alone, which doubles it.
        b2LinearStiffness(def.stiffness, def.damping, s.frequency, std::max(0.0f, s.dampingRatio.get()), bodyA, bodyB);
        // The limits are opened wide so that only the spring acts on the length.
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

// --- After a step -------------------------------------------------------------------------------------

void Physics2D::Impl::WriteBack() {
    BeginOwnWrites();
    for (auto& rp : bodies) {
        BodyRecord& r = *rp;
        b2Body* b = r.body;
        if (!b || !r.simulated) continue;
        const b2Vec2 p = b->GetPosition();
        const float a = b->GetAngle();
        r.currPos = p;
        r.currAngle = a;
        // An exact comparison is enough: a body at rest or asleep keeps the same numbers, and its
        // transform is then left untouched, version included.
        if (p != r.poseWritten || a != r.angleWritten) {
            WriteBodyPose(r);
            r.poseWritten = p;
            r.angleWritten = a;
        }
        Rigidbody2D& rb = *r.rb;
        // The field and its seen copy are set together, so SyncBody finds a difference only if
        // code writes the field afterwards.
        rb.velocity = r.velocitySeen = FromB2(b->GetLinearVelocity());
        rb.angularVelocity = r.angularVelocitySeen = b->GetAngularVelocity() * kRadToDeg;
    }
    EndOwnWrites();
}

// --- Removal ------------------------------------------------------------------------------------------

void Physics2D::Impl::RemoveBody(BodyRecord& r) {
    if (r.showingInterpolated && r.body) {  // leave the object where the body really is
        BeginOwnWrites();
        WriteBodyPose(r);
        EndOwnWrites();
    }
    ++rebuilding;
    for (auto& c : colliders)
        if (c->attached == &r) {
            // The fixtures go while their body still exists. The cleared key and attachDirty make
            // the next Sync treat the collider as not yet built, on whichever body it then belongs
            // to.
            DestroyFixtures(*c);
            c->attached = nullptr;
            c->attachDirty = true;
            c->key.clear();
        }
    if (r.body) world.DestroyBody(r.body);  // its joints go too (SayGoodbye)
    --rebuilding;
    r.rb->record_ = nullptr;
    auto it = std::find_if(bodies.begin(), bodies.end(), [&](auto& p) { return p.get() == &r; });
    // The record is emptied while the list still owns it, and only then handed to the spares,
    // ready for Reuse.
    r.Reset();
    spareBodies.push_back(std::move(*it));
    bodies.erase(it);
    // Joints may still hold this record in recordA or recordB, and the watch list may point to it.
    // The two flags make the next Sync go through all joints and rebuild the list before those
    // pointers are used.
    attachAll = true;
    watchListDirty = true;
}

}  // namespace engine
