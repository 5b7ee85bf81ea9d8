#pragma once
// The rider: the component on the root of every pogo model template. It turns touches into tilting
// torque and a fuel-limited boost, throws sparks when the rider's body is hit, and kills the rider when
// such a hit is too hard. Death hides the pogo, bursts it into wreck pieces and, outside the endless
// run, brings it back at the last checkpoint 2.5 s later with an empty tank.
//
// Data keys (defaults): rotateForce (100), deathVelocityMagnitude (15), hydraulicsLeftParticles,
// hydraulicsRightParticles, boostParticles (emitters, none), sparkParticlesPrefab, deathParticlesPrefab,
// deathFadeCanvasPrefab (templates, none), deadPogoParts (templates, empty; give every model at least
// one), pogoMode ("Trials"; the spawner sets it), boostCurrentFuel (100), isDead (false).
//
// Backspace or gamepad Y kills the rider in a numbered level while the game runs, so it respawns at its
// last checkpoint as after any death.
//
// Needs: a Rigidbody2D on the same object, a BouncyBit and a collider tagged "PlayerFuelTank" among the
// children, FaceStates beside it, and a "MainCamera" object carrying the CameraController.
//
// FaceStates, the rider's face state holder, sits beside the controller and lives in this file.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Template.h"

namespace engine {
class Collider2D;
class Object;
class ParticleEmitter;
class Renderer;
class Rigidbody2D;
template <class C> class Schema;
template <class E> struct EnumNames;
}  // namespace engine

namespace game {

class BouncyBit;
class CameraController;
class Checkpoint;

/// Which face the rider shows. A lock holds the face for a while; the controller's Idle/Boost
/// rewrite obeys the lock.
class FaceStates : public engine::Component {
public:
    enum class State { Idle, Boost, Stomp, Dead };

    /// The face now shown (Dead shows the idle face).
    State currentState = State::Idle;
    /// True while a lock holds the face.
    bool locked = false;

    static void Describe(engine::Schema<FaceStates>& s);

    State GetCurrentState() const { return currentState; }
    /// Sets the face unless a lock holds it.
    void SetCurrentState(State state);
    /// Sets the face and locks it; an unlock runs `seconds` of game time later. Pending unlocks are
    /// never cancelled, so a lock ends at whichever pending unlock comes first.
    void LockCurrentState(State state, float seconds);

private:
    void UnlockState();
};

class PogoController : public engine::Component {
public:
    enum class PogoMode { Trials, Endless, Menu };

    // --- Set on the template ---
    /// Scale of the tilting torque.
    float rotateForce = 100;
    /// A hit on the rider's body with a relative speed strictly above this kills.
    float deathVelocityMagnitude = 15;
    /// Shown while tilting right.
    engine::Ref<engine::ParticleEmitter> hydraulicsLeftParticles;
    /// Shown while tilting left.
    engine::Ref<engine::ParticleEmitter> hydraulicsRightParticles;
    engine::Ref<engine::ParticleEmitter> boostParticles;
    engine::TemplateRef sparkParticlesPrefab;
    engine::TemplateRef deathParticlesPrefab;
    /// Wreck pieces spawned at death; none may carry a Rigidbody2D of its own.
    std::vector<engine::TemplateRef> deadPogoParts;
    /// Fade screen spawned at death outside the endless run.
    engine::TemplateRef deathFadeCanvasPrefab;

    // --- Set by the spawner right after spawning ---
    PogoMode pogoMode = PogoMode::Trials;

    // --- State, written by code ---
    /// 0 to 100; the fuel bar reads it.
    float boostCurrentFuel = 100;
    /// True from death until respawn.
    bool isDead = false;
    engine::Ref<engine::Rigidbody2D> rb;
    engine::Ref<BouncyBit> bouncyBit;
    float boostAngularDrag = 7;
    /// Tilt request: -1 left, 0 none, 1 right.
    int horizontalAxis = 0;
    float initialAngularDrag = 7;
    /// Fuel per second of boost, and regained per second of recharge.
    static constexpr float boostDrainAmount = 150;
    static constexpr float boostRechargeAmount = 20;
    /// Time since start of the last boost frame.
    float lastRecharge = 0;
    /// The pogo's descendants that were active at creation, depth first; hidden and shown as a whole.
    std::vector<engine::Ref<engine::Object>> allChildren;
    engine::Ref<FaceStates> faceStates;
    engine::Ref<CameraController> cameraController;
    /// Time of the last spark effect.
    float lastSparks = 0;
    /// Where the rider respawns; at first the start point made at creation.
    engine::Ref<Checkpoint> lastCheckpoint;

    static void Describe(engine::Schema<PogoController>& s);

    /// One frame of boost along the stick's own up direction, while fuel lasts (not in Menu mode).
    void Boost();
    /// Ends boosting; recharges 20 fuel per second from 1 s after the last boost frame.
    void BoostStop();
    /// Ends tilting.
    void RotateStop();
    /// Kills the rider (once; a dead rider ignores further calls) and starts the respawn sequence.
    void Die();

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ReadTouches();
    void TiltEffect(engine::ParticleEmitter* emitter);
    void SetFace(FaceStates::State state);
    void SetChildrenVisible(bool value);
    void FindCamera();
    engine::Sequence Respawn();
    /// The collider and renderer of each of allChildren, looked up once at creation rather than at
    /// every death.
    struct ChildParts {
        engine::Ref<engine::Collider2D> collider;
        engine::Ref<engine::Renderer> renderer;
    };
    std::vector<ChildParts> childParts_;
    /// The pieces of the last death; kept between deaths so a death reuses its storage.
    std::vector<engine::Ref<engine::Object>> wreck_;

    engine::Ref<engine::Object> startPoint_;  // the "CheckpointTemp" object made at creation
};

}  // namespace game

template <> struct engine::EnumNames<game::PogoController::PogoMode> {
    static constexpr const char* names[] = {"Trials", "Endless", "Menu"};
};
template <> struct engine::EnumNames<game::FaceStates::State> {
    static constexpr const char* names[] = {"Idle", "Boost", "Stomp", "Dead"};
};
