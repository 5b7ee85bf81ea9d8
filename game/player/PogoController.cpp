#include "game/player/PogoController.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/input/InputModule.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"
#include "game/core/CurrentRun.h"
#include "game/player/BouncyBit.h"
#include "game/player/CameraController.h"
#include "game/player/Checkpoint.h"

namespace game {

using engine::Object;
using engine::Quat;
using engine::Rigidbody2D;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kFullTank = 100;
constexpr float kBoostForce = 200;        // along the stick, scaled by the frame time
constexpr float kRechargeDelay = 1;       // seconds after the last boost frame
constexpr float kSparkGap = 0.1f;         // seconds between two spark effects
constexpr float kWreckKick = 1.2f;        // upward impulse on every wreck piece
constexpr float kRespawnDelay = 2.5f;
constexpr float kEndlessCameraHold = 5;   // the camera watches the wreck this long after an endless death

// Turns an effect's forward axis (0, 0, 1) onto a contact normal.
Quat FacingNormal(Vec2 normal) {
    if (normal.x * normal.x + normal.y * normal.y < 1e-12f) return Quat(1, 0, 0, 0);
    return engine::LookRotation(Vec3(normal.x, normal.y, 0));
}

void CollectActive(Object& o, std::vector<engine::Ref<Object>>& out) {
    for (Object* child : o.children()) {
        if (!child->activeInHierarchy()) continue;
        out.emplace_back(child);
        CollectActive(*child, out);
    }
}

}  // namespace

// --- FaceStates ---------------------------------------------------------------------------------------

void FaceStates::Describe(engine::Schema<FaceStates>& s) {
    s.Field("currentState", &FaceStates::currentState);
    s.Field("locked", &FaceStates::locked);
}

void FaceStates::SetCurrentState(State state) {
    if (!locked) currentState = state;
}

void FaceStates::LockCurrentState(State state, float seconds) {
    currentState = state;
    locked = true;
    // Deliberately never cancelled: an older pending unlock also ends a newer lock.
    Invoke(seconds, [this] { UnlockState(); });
}

void FaceStates::UnlockState() { locked = false; }

// --- PogoController -----------------------------------------------------------------------------------

void PogoController::Describe(engine::Schema<PogoController>& s) {
    s.Field("rotateForce", &PogoController::rotateForce);
    s.Field("deathVelocityMagnitude", &PogoController::deathVelocityMagnitude);
    s.Field("hydraulicsLeftParticles", &PogoController::hydraulicsLeftParticles);
    s.Field("hydraulicsRightParticles", &PogoController::hydraulicsRightParticles);
    s.Field("boostParticles", &PogoController::boostParticles);
    s.Field("sparkParticlesPrefab", &PogoController::sparkParticlesPrefab);
    s.Field("deathParticlesPrefab", &PogoController::deathParticlesPrefab);
    s.Field("deadPogoParts", &PogoController::deadPogoParts);
    s.Field("deathFadeCanvasPrefab", &PogoController::deathFadeCanvasPrefab);
    s.Field("pogoMode", &PogoController::pogoMode);
    s.Field("boostCurrentFuel", &PogoController::boostCurrentFuel);
    s.Field("isDead", &PogoController::isDead);
    s.Operation("Boost", &PogoController::Boost);
    s.Operation("BoostStop", &PogoController::BoostStop);
    s.Operation("RotateStop", &PogoController::RotateStop);
    s.Operation("Die", &PogoController::Die);
}

void PogoController::Awake() {
    rb = Get<Rigidbody2D>();
    initialAngularDrag = 7;
    lastRecharge = engine().time.time;
    bouncyBit = GetInChildren<BouncyBit>();
    if (!rb) engine::Log::Error("{}: PogoController needs a Rigidbody2D on the same object", object().Path());
    if (!bouncyBit) engine::Log::Error("{}: PogoController found no BouncyBit among its children", object().Path());
    wreck_.reserve(deadPogoParts.size());
    if (deadPogoParts.empty())
        engine::Log::Warning("{}: PogoController.deadPogoParts is empty; the camera has no wreck to follow at death",
                             object().Path());

    // The spawn position is the first respawn point. It lives on an object of its own, which has no
    // collider, so it can never be entered like a placed checkpoint.
    Object& temp = engine().CreateObject("CheckpointTemp");
    temp.transform().SetPosition(transform().position());
    Checkpoint& start = temp.Add<Checkpoint>();
    start.checkpointHit = true;
    start.isStartPoint = true;
    start.respawnPoint = &temp;
    lastCheckpoint = &start;
    startPoint_ = &temp;

    allChildren.clear();
    CollectActive(object(), allChildren);
    childParts_.clear();
    childParts_.reserve(allChildren.size());
    for (const engine::Ref<Object>& child : allChildren)
        childParts_.push_back({child->Get<engine::Collider2D>(), child->Get<engine::Renderer>()});

    faceStates = Get<FaceStates>();
    FindCamera();
}

void PogoController::Start() {
    // The camera may come later than the spawner in the scene and not be awake at our creation.
    if (!cameraController) FindCamera();
}

void PogoController::FindCamera() {
    if (Object* cam = engine().FindWithTag("MainCamera")) cameraController = cam->Get<CameraController>();
}

void PogoController::Update() {
    ReadTouches();
    // Backspace (gamepad Y) is the rider giving up: a death like any other, so the rider is back at its
    // last checkpoint after the usual wait and nothing is ever stuck lying flat or wedged. Only in a
    // numbered level and while the game runs, not once the finish line is crossed; in the endless run a
    // death would end the run.
    const auto* input = engine().GetModule<engine::InputModule>();
    const bool finished = CurrentRun::Instance && CurrentRun::Instance->Finished();
    if (input && input->WasPressed(engine::InputAction::Respawn) && pogoMode == PogoMode::Trials && engine().time.timeScale > 0 && !finished)
        Die();
}

void PogoController::ReadTouches() {
    const auto* input = engine().GetModule<engine::InputModule>();
    const int count = input ? input->touchCount() : 0;
    if (count >= 2) {
        RotateStop();
        Boost();
        return;
    }
    BoostStop();
    if (count == 0) {
        RotateStop();
        return;
    }
    const float x = input->GetTouch(0).position.x;
    const float half = static_cast<float>(input->screenWidth() / 2);
    if (x < half) {
        if (pogoMode != PogoMode::Menu) {
            TiltEffect(hydraulicsRightParticles.Get());
            horizontalAxis = -1;
        }
    } else if (x > half) {
        if (pogoMode != PogoMode::Menu) {
            TiltEffect(hydraulicsLeftParticles.Get());
            horizontalAxis = 1;
        }
    }
    // On the middle pixel column the previous tilt stays.
}

void PogoController::TiltEffect(engine::ParticleEmitter* emitter) {
    const bool leftPlaying = hydraulicsLeftParticles && hydraulicsLeftParticles->isPlaying();
    const bool rightPlaying = hydraulicsRightParticles && hydraulicsRightParticles->isPlaying();
    if (!leftPlaying && !rightPlaying && emitter) emitter->Play();
}

void PogoController::FixedUpdate() {
    if (pogoMode == PogoMode::Menu || horizontalAxis == 0 || !rb) return;
    rb->AddTorque(-(rotateForce * static_cast<float>(horizontalAxis) * engine().time.fixedDeltaTime),
                  Rigidbody2D::ForceMode::Impulse);
}

void PogoController::SetFace(FaceStates::State state) {
    if (faceStates) faceStates->SetCurrentState(state);
}

void PogoController::Boost() {
    if (boostCurrentFuel <= 0) {
        BoostStop();
        return;
    }
    if (pogoMode == PogoMode::Menu) return;
    SetFace(FaceStates::State::Boost);
    if (boostParticles && !boostParticles->isPlaying()) boostParticles->Play();
    const float dt = engine().time.deltaTime;
    if (rb) {
        if (rb->angularDrag == initialAngularDrag) rb->angularDrag = boostAngularDrag;
        rb->AddRelativeForce(Vec2(0, kBoostForce * dt), Rigidbody2D::ForceMode::Force);
    }
    boostCurrentFuel = std::max(boostCurrentFuel - boostDrainAmount * dt, 0.0f);
    lastRecharge = engine().time.time;
}

void PogoController::BoostStop() {
    SetFace(FaceStates::State::Idle);
    if (boostParticles) boostParticles->Stop();
    if (rb) rb->angularDrag = initialAngularDrag;
    if (boostCurrentFuel < kFullTank && engine().time.time > lastRecharge + kRechargeDelay)
        boostCurrentFuel = std::min(boostCurrentFuel + boostRechargeAmount * engine().time.deltaTime, kFullTank);
}

void PogoController::RotateStop() {
    if (hydraulicsLeftParticles) hydraulicsLeftParticles->Stop();
    if (hydraulicsRightParticles) hydraulicsRightParticles->Stop();
    horizontalAxis = 0;
}

void PogoController::OnCollisionEnter(const engine::Collision& collision) {
    // Only the rider's body counts; the spring foot and other parts do not.
    if (!collision.thisCollider || !collision.thisCollider->object().CompareTag("PlayerFuelTank") || isDead) return;
    const float now = engine().time.time;
    if (now >= lastSparks + kSparkGap) {
        if (sparkParticlesPrefab && !collision.contacts.empty()) {
            const engine::ContactPoint2D& c = collision.contacts.front();
            engine().Spawn(*sparkParticlesPrefab, Vec3(c.point.x, c.point.y, 0), FacingNormal(c.normal));
        }
        lastSparks = now;
    }
    if (glm::length(collision.relativeVelocity) > deathVelocityMagnitude) Die();
}

void PogoController::Die() {
    if (isDead) return;
    isDead = true;
    if (CameraController* cam = CameraController::Instance.Get()) cam->RiderDied();
    if (deathParticlesPrefab) engine().SpawnAt(*deathParticlesPrefab, transform().position());
    SetChildrenVisible(false);
    StartSequence(Respawn());
}

void PogoController::SetChildrenVisible(bool value) {
    for (size_t i = 0; i < allChildren.size(); ++i) {
        Object* o = allChildren[i].Get();
        if (!o) continue;
        const bool known = i < childParts_.size();
        engine::Collider2D* collider = known ? childParts_[i].collider.Get() : o->Get<engine::Collider2D>();
        engine::Renderer* renderer = known ? childParts_[i].renderer.Get() : o->Get<engine::Renderer>();
        // Objects with a collider or renderer stay active, so their other components keep running.
        if (!collider && !renderer) {
            o->SetActive(value);
            continue;
        }
        if (collider) collider->SetEnabled(value);
        if (renderer) renderer->SetEnabled(value);
    }
    if (rb) rb->simulated = value;
}

engine::Sequence PogoController::Respawn() {
    std::vector<engine::Ref<Object>>& wreck = wreck_;
    wreck.clear();
    const Vec3 position = transform().position();
    const Quat rotation = transform().rotation();
    for (const engine::TemplateRef& part : deadPogoParts) {
        if (!part) continue;
        Object* copy = engine().Spawn(*part, position, rotation);
        if (!copy) continue;  // logged by Spawn
        Rigidbody2D* own = copy->Get<Rigidbody2D>();
        if (own)  // two bodies on one object would fight; use the piece's own
            engine::Log::Warning("{}: wreck piece \"{}\" carries a Rigidbody2D of its own", object().Path(), part->name());
        Rigidbody2D& body = own ? *own : copy->Add<Rigidbody2D>();
        if (rb) {
            body.velocity = rb->velocity;
            body.angularVelocity = rb->angularVelocity;
            body.mass = rb->mass;
            body.linearDrag = rb->linearDrag;
            body.angularDrag = rb->angularDrag;
            body.gravityScale = rb->gravityScale;
            body.interpolation = rb->interpolation;
        }
        body.AddForce(Vec2(0, kWreckKick), Rigidbody2D::ForceMode::Impulse);
        wreck.emplace_back(copy);
    }
    // Without wreck pieces the camera keeps its target (the hidden pogo).
    if (cameraController && !wreck.empty()) cameraController->target = wreck.front();
    transform().SetRotation(Quat(1, 0, 0, 0));

    // The run hears of every death; an endless run ends here (its manager saves it and opens its end
    // screen), a level's clock only waits for the respawn.
    if (CurrentRun* run = CurrentRun::Instance.Get()) run->RiderDied();
    if (pogoMode == PogoMode::Endless) {
        co_await engine::Wait(kEndlessCameraHold);
        if (cameraController) cameraController->target = nullptr;
        co_return;  // the pogo stays dead and hidden, the wreck stays
    }

    if (deathFadeCanvasPrefab) engine().Spawn(*deathFadeCanvasPrefab);
    co_await engine::Wait(kRespawnDelay);

    if (cameraController) cameraController->target = &object();
    for (const engine::Ref<Object>& piece : wreck)
        if (Object* o = piece.Get()) engine().Destroy(*o);
    if (rb) {
        rb->velocity = Vec2(0, 0);
        rb->angularVelocity = 0;
    }
    if (lastCheckpoint && lastCheckpoint->respawnPoint)
        transform().SetPosition(lastCheckpoint->respawnPoint->transform().position());
    if (bouncyBit) {
        bouncyBit->flips = 0;
        bouncyBit->WindupRotation = 0;
    }
    boostCurrentFuel = 0;  // the rider restarts with an empty tank
    SetChildrenVisible(true);
    isDead = false;
}

void PogoController::OnDisable() {
    BoostStop();
    RotateStop();
}

void PogoController::OnDestroy() {
    // The start point belongs to this pogo; the menu replaces pogos and would otherwise pile them up.
    if (Object* temp = startPoint_.Get(); temp && !temp->IsDestroying()) engine().Destroy(*temp);
}

}  // namespace game
