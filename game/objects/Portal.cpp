/*
 * Carries one body at a time from this portal to its partner, spread over many physics steps.
 * OnTriggerEnter records the traveller, locks both portals, hides it and calls Teleport, which
 * fixes the end points and start time. FixedUpdate then moves the traveller until the time is up,
 * shows it, pushes it and starts the delayed unlock. The traveller, trail and end points are
 * single fields, so a second journey must not begin here while one is running.
 */
#include "game/objects/Portal.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"
#include "game/objects/ObjectSpawn.h"
#include "game/player/FaceDisplayer.h"
#include "game/player/PogoController.h"
#include "game/player/PogoSpawner.h"

namespace game {
namespace {

// Enables or disables every T on `o` and below it, active or not, gathered into `scratch`.
template <class T> void SetAllEnabled(engine::Object& o, std::vector<T*>& scratch, bool value) {
    scratch.clear();
    o.GetAllInChildren(scratch, true);
    for (T* c : scratch) c->SetEnabled(value);
}

}  // namespace

using engine::Object;
using engine::Rigidbody2D;

void Portal::Describe(engine::Schema<Portal>& s) {
    s.Field("otherPortal", &Portal::otherPortal);
    s.Field("exitVelocity", &Portal::exitVelocity);
    s.Field("teleParticlesPrefab", &Portal::teleParticlesPrefab);
    s.Field("hitParticlesPrefab", &Portal::hitParticlesPrefab);
    s.Field("locked", &Portal::locked);
    s.Field("secondsToTeleport", &Portal::secondsToTeleport);
    s.Operation("PlayHitParticles", &Portal::PlayHitParticles);
}

void Portal::Awake() {
    if (!Get<engine::Collider2D>()) engine::Log::Error("{}: Portal needs a trigger collider on its object", object().Path());
    if (!otherPortal) engine::Log::Error("{}: Portal.otherPortal is not set", object().Path());
    // Built ahead with the usual cool-down, but handed to StartSequence only on arrival.
    nextUnlock_ = PortalsLocked(false, kCoolDown);
}

void Portal::Start() {
    // Room in the lists for the rider's parts, so its first journey here does not grow them mid-ride
    // (the lookups also settle the type table's answers for the rider's components).
    const PogoSpawner* spawner = PogoSpawner::Instance.Get();
    if (Object* rider = spawner ? spawner->SelectedPogoInstance.Get() : nullptr) {
        rider->GetAllInChildren(colliders_, true);
        rider->GetAllInChildren(renderers_, true);
        rider->GetAllInChildren(lights_, true);
        rider->GetInChildren<FaceDisplayer>(true);
        // Clearing keeps the vectors' capacity, which is the point of the lookups above, and
        // leaves no raw pointers behind to outlive the rider's parts.
        colliders_.clear();
        renderers_.clear();
        lights_.clear();
    }
}

// Writes the partner's flag directly instead of calling its SetLocked: two portals that name each
// other would otherwise call back and forth without end.
void Portal::SetLocked(bool value) {
    locked = value;
    if (otherPortal) otherPortal->locked = value;
}

// Locking comes before the rest because a traveller with several colliders can enter more than
// once; later entries then stop at the first check. The body is checked before locking, so a
// collider whose root has no Rigidbody2D leaves the portals open. go and goRb must be set before
// ObjectVisible, which works on them.
void Portal::OnTriggerEnter(engine::Collider2D& other) {
    if (locked || _isLerping) return;
    Object& root = other.object().Root();
    go = &root;
    goRb = root.Get<Rigidbody2D>();
    if (!goRb) return;
    SetLocked(true);
    PlayHitParticles();
    ObjectVisible(false);
    teleParticles = SpawnUpright(engine(), teleParticlesPrefab, root.transform().position());
    Teleport();
}

// Both ends are read once, so a partner that moves during the journey is not followed. Without a
// partner the end equals the start, and the next FixedUpdate abandons the journey.
void Portal::Teleport() {
    _isLerping = true;
    _timeStartedLerping = engine().time.time;
    _startPosition = go ? go->transform().position() : transform().position();
    _endPosition = otherPortal ? otherPortal->transform().position() : _startPosition;
}

void Portal::FixedUpdate() {
    if (!_isLerping) return;
    Object* traveller = go.Get();
    Rigidbody2D* body = goRb.Get();
    Portal* partner = otherPortal.Get();
    if (!traveller || !body || !partner || traveller->IsDestroying()) {
        AbandonJourney();
        return;
    }
    // Smooth-step easing: with 5 seconds to travel, 1.25 s gives t = 0.25 and eased = 0.0625 * 2.5
    // = 0.156, while half the time gives exactly half the way. Clamping makes the last step land
    // on the end point even when t overshoots 1; the unclamped t then decides arrival.
    const float t = (engine().time.time - _timeStartedLerping) / secondsToTeleport;
    const float c = std::clamp(t, 0.0f, 1.0f);
    const float eased = c * c * (3 - 2 * c);
    const engine::Vec3 position = glm::mix(_startPosition, _endPosition, eased);
    traveller->transform().SetPosition(position);
    if (Object* trail = teleParticles.Get()) trail->transform().SetPosition(position);
    if (t < 1) return;

    _isLerping = false;
    traveller->transform().SetRotation(engine::Quat(1, 0, 0, 0));
    partner->PlayHitParticles();
    // Must come before AddForce: it turns the rider's body from Static back to Dynamic, or
    // reactivates another traveller, and a static body would not respond to the push.
    ObjectVisible(true);
    // An earlier arrival has moved the prepared sequence out, so a later one makes its own.
    if (!nextUnlock_.Valid()) nextUnlock_ = PortalsLocked(false, kCoolDown);
    StartSequence(std::move(nextUnlock_));
    body->AddForce(partner->exitVelocity, Rigidbody2D::ForceMode::Force);
    DestroyParticles();
}

// Unlocks at once, without the cool-down that follows an arrival.
void Portal::AbandonJourney() {
    _isLerping = false;
    DestroyParticles();
    SetLocked(false);
}

void Portal::PlayHitParticles() {
    SpawnWithOwnRotation(engine(), hitParticlesPrefab, transform().position());
}

// The rider's object stays active and only the parts handled below are switched, so its other
// components keep running during the journey. Static keeps physics from moving the body while
// FixedUpdate sets its position.
void Portal::ObjectVisible(bool value) {
    Object* traveller = go.Get();
    if (!traveller) return;
    if (!traveller->CompareTag("Player")) {
        traveller->SetActive(value);
        return;
    }
    // Gathered into kept lists: a journey mid-ride does not go to the heap.
    SetAllEnabled(*traveller, colliders_, value);
    if (auto* pogo = traveller->Get<PogoController>()) pogo->SetEnabled(value);
    if (Rigidbody2D* body = goRb.Get()) body->bodyType = value ? Rigidbody2D::BodyType::Dynamic : Rigidbody2D::BodyType::Static;
    SetAllEnabled(*traveller, renderers_, value);
    if (auto* face = traveller->GetInChildren<FaceDisplayer>(true)) face->SetEnabled(value);
    SetAllEnabled(*traveller, lights_, value);
}

// The wait comes first, so the lock set on entry holds through it: a 5 s journey plus the 0.5 s
// cool-down keeps both portals closed for 5.5 s.
engine::Sequence Portal::PortalsLocked(bool value, float delay) {
    co_await engine::Wait(delay);
    SetLocked(value);
}

// Only emission is stopped; the trail object itself is not destroyed here.
void Portal::DestroyParticles() {
    if (Object* trail = teleParticles.Get())
        if (auto* emitter = trail->GetInChildren<engine::ParticleEmitter>(true)) emitter->Stop();
}

}  // namespace game
