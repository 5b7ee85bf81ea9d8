// Box2D's contact callbacks only record, into one pair per two colliders; after the step the pairs'
// changes become events, delivered to the components on both sides.

#include <algorithm>
#include <bit>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {

// The pointer comes straight from the fixture's user data. It is null for a fixture without a
// record, so both contact callbacks test it before use.
ColliderRecord* RecordOf(b2Fixture* f) { return reinterpret_cast<ColliderRecord*>(f->GetUserData().pointer); }

// `a` has the lower id.
uint64_t PairKey(const ColliderRecord* a, const ColliderRecord* b) { return (static_cast<uint64_t>(a->id) << 32) | b->id; }

// Box2D's world normal points from fixture A to fixture B. Flipping it when the caller swapped the
// records makes stored normals run from the lower id to the higher one, whatever order Box2D used.
void AddPoints(Pair& p, b2Contact* c, bool swapped) {
    const int n = c->GetManifold()->pointCount;
    if (n == 0) return;
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    const Vec2 normal = FromB2(wm.normal) * (swapped ? -1.0f : 1.0f);
    for (int i = 0; i < n; ++i) p.points.push_back({FromB2(wm.points[i]), normal});
}

// Copies the component list into weak-style handles first, because callbacks may add or destroy
// components while the list is being walked. The body's components are added only when it sits on
// another object; otherwise they would be called twice.
void CollectReceivers(Collider2D& self, Rigidbody2D* body, std::vector<Ref<Component>>& out) {
    if (self.object().IsDestroying()) return;
    for (auto& c : self.object().components()) out.emplace_back(c.get());
    if (body && body->IsAlive() && &body->object() != &self.object() && !body->object().IsDestroying())
        for (auto& c : body->object().components()) out.emplace_back(c.get());
}

void Call(PendingEvent& e, Collider2D& self, const std::vector<Ref<Component>>& receivers) {
    Collider2D& other = *e.other;
    if (e.kind == EventKind::CollisionEnter) {
        Collision col;
        col.thisCollider = &self;
        col.otherCollider = &other;
        col.thisRigidbody = e.selfBody.Get();
        col.otherRigidbody = e.otherBody.Get();
        col.otherRoot = &other.object().Root();
        col.contacts.swap(e.contacts);  // lent, and given back with its storage
        col.relativeVelocity = e.relativeVelocity;
        // Liveness and enabled state are tested just before the call, not when the list was built,
        // since an earlier receiver may have destroyed or disabled a later one.
        for (auto& r : receivers)
            if (Component* c = r.Get(); c && c->isActiveAndEnabled()) c->OnCollisionEnter(col);
        e.contacts.swap(col.contacts);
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
    // An overlap that began and was over by delivery gets its exit in a second pass, so all
    // receivers have seen the enter before the first exit goes out.
    if (e.kind == EventKind::TriggerEnter && e.alsoExit)
        for (auto& r : receivers)
            if (Component* c = r.Get(); c && c->isActiveAndEnabled()) c->OnTriggerExit(other);
}

}  // namespace

// --- Storage kept for reuse ---------------------------------------------------------------------------

void Pair::Reset() {
    // Taking the buffer out first keeps its capacity: assigning a fresh Pair would otherwise
    // discard it, and a recycled pair would have to allocate again.
    std::vector<ContactPoint2D> kept = std::move(points);
    *this = Pair();
    kept.clear();
    points = std::move(kept);
}

// Linear probing from the home slot, wrapping with the mask: with 64 slots, index 63 is followed
// by 0. Key 0 marks an empty slot. The loop ends because Insert keeps at least half the slots
// empty. The count test also covers a table with no slots yet, where the mask would be
// meaningless.
Pair* PairTable::Find(uint64_t key) const {
    if (count_ == 0) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t i = Home(key);; i = (i + 1) & mask) {
        if (slots_[i].key == key) return slots_[i].pair;
        if (slots_[i].key == 0) return nullptr;
    }
}

// Grows before passing half full: 64 slots take 32 entries, and the 33rd gives 66 > 64 and doubles
// the table. Duplicates are not detected, so the caller must look the key up first, as PairOf
// does.
void PairTable::Insert(uint64_t key, Pair* pair) {
    if (2 * (count_ + 1) > slots_.size()) Grow();
    const size_t mask = slots_.size() - 1;
    size_t i = Home(key);
    while (slots_[i].key != 0) i = (i + 1) & mask;
    slots_[i] = {key, pair};
    ++count_;
}

void PairTable::Erase(uint64_t key) {
    if (count_ == 0) return;
    const size_t mask = slots_.size() - 1;
    size_t i = Home(key);
    while (slots_[i].key != key) {
        if (slots_[i].key == 0) return;
        i = (i + 1) & mask;
    }
    // Close the gap: later entries of the same run move back unless that would put them before
    // their home slot.
    for (size_t j = (i + 1) & mask; slots_[j].key != 0; j = (j + 1) & mask) {
        const size_t home = Home(slots_[j].key);
        // True when the entry's home lies after the gap i and up to its own slot j, counted around
        // the wrap; such an entry must stay. With i = 5 and j = 7, home 6 stays and home 5 moves
        // into the gap. With i = 62 and j = 1 of 64 slots, home 63 stays and home 62 moves.
        const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (between) continue;
        slots_[i] = slots_[j];
        i = j;
    }
    slots_[i] = {};
    --count_;
}

void PairTable::Reserve(size_t n) {
    while (slots_.size() < 2 * n) Grow();
}

void PairTable::Grow() {
    std::vector<Slot> old = std::move(slots_);
    const size_t size = old.empty() ? 64 : 2 * old.size();
    slots_.assign(size, Slot{});
    // For 64 slots this is 58, and for 128 it is 57, so a 64-bit value shifted right by it is
    // below the table size. It must be set before the reinserts below, and count_ restarts at zero
    // because Insert counts the entries again.
    shift_ = 64 - std::countr_zero(size);
    count_ = 0;
    for (const Slot& s : old)
        if (s.key != 0) Insert(s.key, s.pair);
}

// Resets the fields one by one rather than assigning a new event, so that contacts keeps its
// storage. MakeEvent does not write alsoExit or allowDisabledSelf and relies on finding them false
// here.
void PendingEvent::Clear() {
    kind = EventKind::CollisionEnter;
    pairKey = 0;
    side = 0;
    alsoExit = allowDisabledSelf = false;
    self = nullptr;
    other = nullptr;
    selfBody = nullptr;
    otherBody = nullptr;
    contacts.clear();
    relativeVelocity = {0, 0};
}

// Items past count_ are cleared leftovers that get reused before the list grows. The returned
// reference may be invalidated by the next Add, so fill in the event first.
PendingEvent& EventList::Add() {
    if (count_ == items_.size()) items_.emplace_back().contacts.reserve(kPointsPerPair);
    return items_[count_++];
}

void EventList::Reserve(size_t n) {
    items_.reserve(n);
    while (items_.size() < n) items_.emplace_back().contacts.reserve(kPointsPerPair);
}

void EventList::Clear() {
    for (size_t i = 0; i < count_; ++i) items_[i].Clear();
    count_ = 0;
}

// --- Box2D callbacks: record only ---------------------------------------------------------------------

std::unique_ptr<Pair> Physics2D::Impl::NewPair() {
    auto p = std::make_unique<Pair>();
    p->points.reserve(kPointsPerPair);
    return p;
}

// Expects a to have the lower id, so two colliders map to one key in either order. The index holds
// a raw pointer while pairs owns the object; moving the unique_ptr during compaction leaves that
// pointer valid.
Pair& Physics2D::Impl::PairOf(ColliderRecord* a, ColliderRecord* b) {
    const uint64_t k = PairKey(a, b);
    if (Pair* found = pairIndex.Find(k)) return *found;
    std::unique_ptr<Pair> p;
    if (sparePairs.empty()) {
        p = NewPair();
    } else {
        p = std::move(sparePairs.back());
        sparePairs.pop_back();
    }
    p->a = a;
    p->b = b;
    p->key = k;
    Pair& ref = *p;
    pairIndex.Insert(k, p.get());
    pairs.push_back(std::move(p));
    return ref;
}

Pair* Physics2D::Impl::FindPair(uint64_t k) { return pairIndex.Find(k); }

void Physics2D::Impl::BeginContact(b2Contact* c) {
    ColliderRecord* ra = RecordOf(c->GetFixtureA());
    ColliderRecord* rb = RecordOf(c->GetFixtureB());
    if (!ra || !rb) return;
    const bool swapped = ra->id > rb->id;
    if (swapped) std::swap(ra, rb);
    Pair& p = PairOf(ra, rb);
    // count is the number of touching fixture contacts between the two colliders. Only the step
    // from 0 to 1 can start a new touch; further pieces merely raise the count.
    if (p.count++ > 0) {
        // Another piece of the same two colliders: its points belong to the same new contact.
        if (p.begun && p.beginStep == stepIndex && !p.trigger) AddPoints(p, c, swapped);
        return;
    }
    // The touch was lost while fixtures were being rebuilt and is now back, so it continues as
    // before, with no exit or enter reported.
    if (p.suspended) {
        p.suspended = false;
        return;
    }
    const bool trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
    // The pair changed between trigger and solid. Sides that had their enter are owed an exit, and
    // clearing wasTouching makes this begin count as a new overlap.
    if (trigger != p.trigger) {
        if (p.trigger && (p.inside[0] || p.inside[1])) p.owedExit = true;
        p.wasTouching = false;
        p.trigger = trigger;
    }
    if (p.begun) return;  // the first begin since the last delivery tells the story
    p.begun = true;
    // Records the order within one delivery: an end followed by a begin must give exit then enter,
    // while a begin followed by an end gives enter then exit.
    p.endedBeforeBegin = p.ended;
    p.beginStep = stepIndex;
    p.points.clear();
    if (!trigger) AddPoints(p, c, swapped);
    b2Body* ba = (swapped ? c->GetFixtureB() : c->GetFixtureA())->GetBody();
    b2Body* bb = (swapped ? c->GetFixtureA() : c->GetFixtureB())->GetBody();
    // Velocities and bodies are captured now because the step may change the velocities, and
    // attachments may differ, by the time events are delivered.
    p.relVelAB = FromB2(ba->GetLinearVelocity() - bb->GetLinearVelocity());
    p.bodyA = ra->attached ? ra->attached->rb : nullptr;
    p.bodyB = rb->attached ? rb->attached->rb : nullptr;
}

void Physics2D::Impl::EndContact(b2Contact* c) {
    ColliderRecord* ra = RecordOf(c->GetFixtureA());
    ColliderRecord* rb = RecordOf(c->GetFixtureB());
    if (!ra || !rb) return;
    if (ra->id > rb->id) std::swap(ra, rb);
    Pair* p = FindPair(PairKey(ra, rb));
    if (!p || p->count == 0) return;
    // Only the last touching piece ends the pair. During a rebuild it is merely suspended, and
    // CollectEvents turns that into an end if no contact has returned.
    if (--p->count == 0) {
        if (rebuilding > 0)
            p->suspended = true;
        else
            p->ended = true;
    }
}

void Physics2D::Impl::SayGoodbye(b2Joint* joint) {
    // Box2D calls this for joints it destroys along with a body; clearing the record's pointer
    // keeps it from dangling.
    if (auto* r = reinterpret_cast<JointRecord*>(joint->GetUserData().pointer)) r->joint = nullptr;
}

// --- Delivery after a step ----------------------------------------------------------------------------

void Physics2D::Impl::MakeEvent(PendingEvent& e, EventKind kind, const Pair& p, int side) const {
    e.kind = kind;
    e.pairKey = p.key;
    e.side = side;
    const ColliderRecord* self = side == 0 ? p.a : p.b;
    const ColliderRecord* other = side == 0 ? p.b : p.a;
    e.self = self->collider;
    e.other = other->collider;
    // Collision enters and trigger exits use the bodies saved at the begin, so an exit reaches the
    // body that was attached then. Trigger enters and stays use the current attachment.
    if (kind == EventKind::CollisionEnter || kind == EventKind::TriggerExit) {
        e.selfBody = side == 0 ? p.bodyA : p.bodyB;
        e.otherBody = side == 0 ? p.bodyB : p.bodyA;
    } else {
        e.selfBody = self->attached ? self->attached->rb : nullptr;
        e.otherBody = other->attached ? other->attached->rb : nullptr;
    }
    if (kind == EventKind::CollisionEnter) {
        e.contacts = p.points;
        if (side == 0)  // stored normals point from a to b; each side sees them pointing at itself
            for (auto& cp : e.contacts) cp.normal = -cp.normal;
        // Both sides get their own velocity minus the other's. If a moves at (3, 0) and b is at
        // rest, side 0 sees (3, 0) and side 1 sees (-3, 0).
        e.relativeVelocity = side == 0 ? p.relVelAB : -p.relVelAB;
    }
}

void Physics2D::Impl::CollectEvents() {
    events.Clear();
    for (auto& pp : pairs) {
        Pair& p = *pp;
        if (p.suspended) {  // rebuilt but not touching any more
            p.suspended = false;
            p.ended = true;
        }
        const bool touching = p.count > 0;
        if (p.owedExit) {
            for (int side = 0; side < 2; ++side)
                if (p.inside[side]) MakeEvent(events.Add(), EventKind::TriggerExit, p, side), p.inside[side] = false;
            p.owedExit = false;
        }
        if (p.trigger) {
            // Exit when the earlier overlap ended before any new begin, or when nothing touches
            // now. inside is cleared as the event is made, so that side's exit is not queued
            // twice.
            if (p.wasTouching && ((p.ended && (!p.begun || p.endedBeforeBegin)) || !touching)) {
                for (int side = 0; side < 2; ++side)
                    if (p.inside[side]) MakeEvent(events.Add(), EventKind::TriggerExit, p, side), p.inside[side] = false;
            }
            // Begin, end, begin from a separated state yields one enter. If the last of those is
            // missing, touching is false and the enter carries alsoExit.
            if (p.begun && (!p.wasTouching || p.endedBeforeBegin)) {
                for (int side = 0; side < 2; ++side) {
                    MakeEvent(events.Add(), EventKind::TriggerEnter, p, side);
                    events.back().alsoExit = !touching;
                }
            } else if (touching && p.wasTouching) {
                for (int side = 0; side < 2; ++side) MakeEvent(events.Add(), EventKind::TriggerStay, p, side);
            }
        } else if (p.begun) {
            for (int side = 0; side < 2; ++side) MakeEvent(events.Add(), EventKind::CollisionEnter, p, side);
        }
        p.wasTouching = touching;
        p.begun = p.ended = p.endedBeforeBegin = false;
    }
}

void Physics2D::Impl::DropQuietPairs() {
    // In place, keeping the order of the pairs that stay (it is the order events are made in).
    size_t kept = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        Pair& p = *pairs[i];
        // A pair without contacts stays while an exit may still be due or a rebuild is unresolved.
        // The rest are recycled, erased from the index before Reset because Reset wipes the key.
        if (p.count > 0 || p.inside[0] || p.inside[1] || p.owedExit || p.suspended) {
            if (kept != i) pairs[kept] = std::move(pairs[i]);
            ++kept;
            continue;
        }
        pairIndex.Erase(p.key);
        p.Reset();
        sparePairs.push_back(std::move(pairs[i]));
    }
    pairs.resize(kept);
}

void Physics2D::Impl::Dispatch(PendingEvent& e) {
    Collider2D* self = e.self.Get();
    if (!self || !e.other) return;
    if (!e.allowDisabledSelf && !self->isActiveAndEnabled()) return;
    Pair* p = nullptr;
    if (e.kind == EventKind::TriggerEnter || e.kind == EventKind::TriggerStay) {
        // The overlap must still stand: neither side switched off meanwhile.
        p = FindPair(e.pairKey);
        if (!p || !e.other->isActiveAndEnabled()) return;
        // A side that was disabled when its enter came up returned above with inside still false,
        // so it gets no stays either.
        if (e.kind == EventKind::TriggerStay && !p->inside[e.side]) return;
        // Set before the receivers run: if one disables a collider, RemoveCollider sees the flag
        // and sends the exit. With alsoExit it stays false, since Call delivers that exit itself.
        if (e.kind == EventKind::TriggerEnter) p->inside[e.side] = !e.alsoExit;
    }
    // Nested dispatches, started when a receiver disables a collider, use the next list. The
    // reference taken below is held across them, so growing receiverLists must not invalidate it.
    if (dispatchDepth == receiverLists.size()) receiverLists.emplace_back().reserve(kReceiversReserved);
    std::vector<Ref<Component>>& receivers = receiverLists[dispatchDepth];
    receivers.clear();
    CollectReceivers(*self, e.selfBody.Get(), receivers);
    ++dispatchDepth;
    Call(e, *self, receivers);
    --dispatchDepth;
    receivers.clear();
}

void Physics2D::Impl::Deliver() {
    CollectEvents();
    // Receivers may disable colliders (which delivers their exits at once) or start new work;
    // the batch is not touched by either.
    batch.swap(events);
    for (auto& e : batch) Dispatch(e);
    batch.Clear();
    // Must follow the dispatch loop. A trigger passed through within one step has count 0 and
    // inside false; dropping it earlier would make the lookup in Dispatch fail and lose its enter.
    DropQuietPairs();
}

// --- Removal ------------------------------------------------------------------------------------------

void Physics2D::Impl::RemoveCollider(ColliderRecord& c) {
    // Fixtures go first, while the pairs and the record still exist for the EndContact calls that
    // Box2D makes for touching contacts.
    DestroyFixtures(c);
    // Exits may disable further colliders, which remove themselves from within this one's delivery.
    if (removalDepth == exitLists.size()) exitLists.emplace_back();
    EventList& exits = exitLists[removalDepth];
    exits.Clear();
    size_t kept = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        Pair& p = *pairs[i];
        if (p.a != &c && p.b != &c) {
            if (kept != i) pairs[kept] = std::move(pairs[i]);
            ++kept;
            continue;
        }
        for (int side = 0; side < 2; ++side)
            if (p.inside[side]) {
                MakeEvent(exits.Add(), EventKind::TriggerExit, p, side);
                // The collider being removed may already be disabled, and Dispatch would otherwise
                // skip its exit.
                exits.back().allowDisabledSelf = true;
            }
        pairIndex.Erase(p.key);
        p.Reset();
        sparePairs.push_back(std::move(pairs[i]));
    }
    pairs.resize(kept);
    if (c.own) world.DestroyBody(c.own->body);
    c.collider->record_ = nullptr;
    auto it = std::find_if(colliders.begin(), colliders.end(), [&](auto& p) { return p.get() == &c; });
    (*it)->Reset();
    spareColliders.push_back(std::move(*it));
    colliders.erase(it);
    watchListDirty = true;
    // Pairs, record and body are all settled before any receiver runs, because a receiver may
    // re-enter this method. The raised depth gives that inner call its own exit list.
    ++removalDepth;
    for (auto& e : exits) Dispatch(e);
    --removalDepth;
    exits.Clear();
}

}  // namespace engine
