/*
 * Keeps the records that tie physics components to a Box2D world, and drives that world once per
 * fixed step. Components register through Add, which only files a record; the Box2D bodies and
 * joints are made by the next Sync. A step then runs Sync, the solver, WriteBack and Deliver in
 * that order, and rendering may show a blended pose in between, which the next Sync takes back.
 * Removed records are emptied and kept as spares, so components that come and go reuse their
 * storage.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <tuple>

#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"

namespace engine {

// --- Records ------------------------------------------------------------------------------------------

namespace {

// A record as new, with the storage of the lists it had.
template <class R, class... Lists>
void ResetKeeping(R& r, Lists R::*... lists) {
    // The lists are moved out first because assigning a new R would drop their storage. clear()
    // keeps the capacity, so a chain that had grown to 12 entries comes back empty with room for
    // 12.
    auto kept = std::make_tuple(std::move(r.*lists)...);
    r = R();
    std::apply([&](auto&... list) { ((list.clear()), ...); ((r.*lists = std::move(list)), ...); }, kept);
}

// Room in a new record's lists for the depth of common parent chains and keys, so a record reused
// for another component rarely has to grow them.
constexpr size_t kChainRoom = 8, kKeyRoom = 32;

template <class R>
std::unique_ptr<R> NewRecord() {
    return std::make_unique<R>();
}

template <>
std::unique_ptr<BodyRecord> NewRecord() {
    auto r = std::make_unique<BodyRecord>();
    r->chain.reserve(kChainRoom);
    return r;
}

template <>
std::unique_ptr<ColliderRecord> NewRecord() {
    auto c = std::make_unique<ColliderRecord>();
    c->fixtures.reserve(kChainRoom);
    c->key.reserve(kKeyRoom);
    c->chain.reserve(kChainRoom);
    c->chainVersions.reserve(kChainRoom);
    c->worldVersions.reserve(kChainRoom);
    return c;
}

template <class R>
std::unique_ptr<R> Reuse(std::vector<std::unique_ptr<R>>& spare) {
    // A spare is handed out as it is, so whoever returns a record must Reset it first, as the
    // removal of bodies and joints does.
    if (spare.empty()) return NewRecord<R>();
    std::unique_ptr<R> r = std::move(spare.back());
    spare.pop_back();
    return r;
}

// At least `count` spare records, and room in `live` for all of them, so taking one needs no heap block.
template <class R>
void TopUp(std::vector<std::unique_ptr<R>>& spare, std::vector<std::unique_ptr<R>>& live, size_t count) {
    while (spare.size() < count) spare.push_back(NewRecord<R>());
    live.reserve(live.size() + spare.size());
}

// Room for what a level meets at once, made with the world, so play takes nothing from the heap
// until it meets more: pairs touching at once, events of a step, nested deliveries, and records of
// components that join during play (spawned copies).
constexpr size_t kWarmPairs = 64, kWarmEvents = 64, kWarmDepth = 3, kWarmColliders = 16, kWarmBodies = 8;

}  // namespace

void BodyRecord::Reset() { ResetKeeping(*this, &BodyRecord::chain); }

void ColliderRecord::Reset() {
    ResetKeeping(*this, &ColliderRecord::fixtures, &ColliderRecord::key, &ColliderRecord::chain,
                 &ColliderRecord::chainVersions, &ColliderRecord::worldVersions);
}

void JointRecord::Reset() { ResetKeeping(*this, &JointRecord::key); }

// --- The world ----------------------------------------------------------------------------------------

Physics2D::Impl::Impl() {
    world.SetContactListener(this);
    world.SetDestructionListener(this);
    b2BodyDef def;
    def.type = b2_staticBody;
    // A static body at the origin, the other end of joints that have no connected body.
    ground = world.CreateBody(&def);

    pairs.reserve(2 * kWarmPairs);
    pairIndex.Reserve(2 * kWarmPairs);
    sparePairs.reserve(2 * kWarmPairs);
    for (size_t i = 0; i < kWarmPairs; ++i) sparePairs.push_back(NewPair());
    events.Reserve(kWarmEvents);
    batch.Reserve(kWarmEvents);
    for (size_t i = 0; i < kWarmDepth; ++i) {
        exitLists.emplace_back().Reserve(kWarmEvents / 4);
        receiverLists.emplace_back().reserve(kReceiversReserved);
    }
    // The spare lists get more room than the records made below fill (32 places for 8 bodies, 128
    // for 16 colliders), because removed records are pushed back here during play.
    spareBodies.reserve(4 * kWarmBodies);
    spareColliders.reserve(8 * kWarmColliders);
    spareJoints.reserve(kWarmBodies);
    for (size_t i = 0; i < kWarmBodies; ++i) spareBodies.push_back(NewRecord<BodyRecord>());
    for (size_t i = 0; i < kWarmColliders; ++i) spareColliders.push_back(NewRecord<ColliderRecord>());
}

Physics2D::Impl::~Impl() {
    // The listeners are detached before the members go, so the world cannot call back into a
    // half-destroyed Impl. The components may live on, and their pointers are cleared so that a
    // later Remove finds no record and does nothing.
    world.SetContactListener(nullptr);
    world.SetDestructionListener(nullptr);
    for (auto& b : bodies) b->rb->physics_ = nullptr, b->rb->record_ = nullptr;
    for (auto& c : colliders) c->collider->physics_ = nullptr, c->collider->record_ = nullptr;
    for (auto& j : joints) j->spring->physics_ = nullptr, j->spring->record_ = nullptr;
}

// --- Physics2D ----------------------------------------------------------------------------------------

Physics2D::Physics2D() : impl_(std::make_unique<Impl>()) {}
Physics2D::~Physics2D() = default;

Vec2 Physics2D::gravity() const { return FromB2(impl_->world.GetGravity()); }
void Physics2D::SetGravity(Vec2 g) { impl_->world.SetGravity(ToB2(g)); }

void Physics2D::OnFixedStep(Engine& engine) {
    Impl& w = *impl_;
    // Sync comes first so that the solver sees what code changed since the last step. WriteBack
    // precedes Deliver so that event receivers read the poses and velocities after the step.
    w.Sync();
    ++w.stepIndex;
    w.world.Step(engine.time.fixedDeltaTime, velocityIterations, positionIterations);
    w.WriteBack();
    w.Deliver();
}

void Physics2D::OnRender(Engine& engine) {
    const Time& t = engine.time;
    // Written as a negation so that NaN is turned away along with zero and negative steps, before
    // the division below.
    if (!(t.fixedDeltaTime > 0)) return;
    // With a step of 0.02, fixedTime 1.00 and time 1.005, alpha is 0.25: a quarter of the way from
    // the pose before the last step to the one after it.
    const float alpha = std::clamp((t.time - t.fixedTime) / t.fixedDeltaTime, 0.0f, 1.0f);
    impl_->BeginOwnWrites();
    for (auto& rp : impl_->bodies) {
        BodyRecord& r = *rp;
        if (!r.body || !r.simulated || r.rb->interpolation != Rigidbody2D::Interpolation::Interpolate) continue;
        if (r.prevPos == r.currPos && r.prevAngle == r.currAngle) continue;
        const Transform& tr = r.rb->transform();
        if (tr.position() != r.positionSeen || tr.rotation() != r.rotationSeen) continue;  // moved by code: teleports next step
        const b2Vec2 p = r.prevPos + alpha * (r.currPos - r.prevPos);
        // Box2D angles run on past a full turn instead of wrapping, so a plain blend never spins
        // the long way round.
        const float a = r.prevAngle + alpha * (r.currAngle - r.prevAngle);
        // WritePose also updates positionSeen and rotationSeen, so the next frame does not take
        // this pose for a move made by code. The flag below makes SyncBody or RemoveBody put the
        // true pose back.
        impl_->WritePose(r, p, WithZAngle(r.rotationSeen, a));
        r.showingInterpolated = true;
    }
    impl_->EndOwnWrites();
}

void Physics2D::OnSceneLoaded(Engine&) {
    // The load took the spares made with the world; play would otherwise make the next ones.
    TopUp(impl_->spareBodies, impl_->bodies, kWarmBodies);
    TopUp(impl_->spareColliders, impl_->colliders, kWarmColliders);
}

void Physics2D::OnSceneUnloaded(Engine&) {
    // A component kept across the load still has its record and body in this world, so a single
    // one left keeps the world.
    if (!impl_->bodies.empty() || !impl_->colliders.empty() || !impl_->joints.empty()) return;
    // Gravity is the one setting carried over; the rest of the Impl, collider ids included, starts
    // afresh.
    const b2Vec2 g = impl_->world.GetGravity();
    impl_ = std::make_unique<Impl>();
    impl_->world.SetGravity(g);
}

void Physics2D::Add(Rigidbody2D& rb) {
    if (rb.record_) return;
    std::unique_ptr<BodyRecord> r = Reuse(impl_->spareBodies);
    r->rb = &rb;
    // The record sits on the heap behind a unique_ptr, so this raw pointer stays good while the
    // list grows or shifts.
    rb.record_ = r.get();
    impl_->engine = &rb.engine();
    impl_->bodies.push_back(std::move(r));
    // A new body may be the one that existing colliders and joints belong to, so the next Sync
    // goes through all of them.
    impl_->attachAll = true;
    impl_->watchListDirty = true;
}

void Physics2D::Remove(Rigidbody2D& rb) {
    if (rb.record_) impl_->RemoveBody(*rb.record_);
}

void Physics2D::Add(Collider2D& c) {
    if (c.record_) return;
    std::unique_ptr<ColliderRecord> r = Reuse(impl_->spareColliders);
    r->collider = &c;
    // A reused record gets a new id too, so ids follow the order of joining.
    r->id = impl_->nextColliderId++;
    c.record_ = r.get();
    impl_->engine = &c.engine();
    impl_->colliders.push_back(std::move(r));
    impl_->watchListDirty = true;
}

void Physics2D::Remove(Collider2D& c) {
    if (c.record_) impl_->RemoveCollider(*c.record_);
}

void Physics2D::Add(SpringJoint2D& j) {
    if (j.record_) return;
    std::unique_ptr<JointRecord> r = Reuse(impl_->spareJoints);
    r->spring = &j;
    j.record_ = r.get();
    impl_->engine = &j.engine();
    impl_->jointsDirty = true;
    impl_->joints.push_back(std::move(r));
}

void Physics2D::Remove(SpringJoint2D& j) {
    JointRecord* r = j.record_;
    if (!r) return;
    // The joint has to go before Reset, which would wipe the only pointer to it held by the
    // record.
    impl_->DestroyJoint(*r);
    j.record_ = nullptr;
    auto& list = impl_->joints;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == r; });
    r->Reset();
    impl_->spareJoints.push_back(std::move(*it));
    list.erase(it);
}

Vec2 Physics2D::BodyPosition(const Rigidbody2D& rb) const {
    // Between Add and the next Sync there is no Box2D body yet, so the transform answers instead.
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
    // Box2D gives the inertia about the body's origin; taking off mass times squared distance
    // moves it to the centre of mass. Mass 2 with its centre 0.5 away and inertia 1.5 gives 1.5 -
    // 2 * 0.25 = 1. The max catches rounding below zero.
    return std::max(0.0f, b->GetInertia() - b->GetMass() * b2Dot(c, c));
}

bool Physics2D::BodyAwake(const Rigidbody2D& rb) const {
    return rb.record_ && rb.record_->body && rb.record_->body->IsEnabled() && rb.record_->body->IsAwake();
}

}  // namespace engine
