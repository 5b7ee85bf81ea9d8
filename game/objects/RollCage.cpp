/*
 * Drives a cage to the right with a repeated force and puts it back after the rider dies. Start
 * records the placement and schedules StartSpinning, whose flag lets FixedUpdate push; Update
 * watches the rider and starts ResetAfter.
 */
#include "game/objects/RollCage.h"

#include "engine/core/Engine.h"
#include "engine/data/Schema.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/player/Checkpoint.h"
#include "game/player/PogoController.h"
#include "game/player/PogoSpawner.h"

namespace game {

void RollCage::Describe(engine::Schema<RollCage>& s) {
    s.Field("started", &RollCage::started);
    s.Field("reset", &RollCage::reset);
    s.Operation("StartSpinning", &RollCage::StartSpinning);
}

void RollCage::Start() {
    initialPos = transform().position();
    initialRot = transform().rotation();
    rb = Get<engine::Rigidbody2D>();
    if (PogoSpawner* spawner = PogoSpawner::Instance.Get()) pogoController = spawner->SelectedPogoController;
    Invoke(kStartDelay, [this] { StartSpinning(); });
}

void RollCage::StartSpinning() { started = true; }

void RollCage::FixedUpdate() {
    // The limit only withholds the push; it does not brake a faster cage. With a 0.02 s step the
    // force is 120 * 0.02 = 2.4.
    if (started && rb && rb->velocity.x < kSpeedLimit)
        rb->AddForce({kPush * engine().time.fixedDeltaTime, 0}, engine::Rigidbody2D::ForceMode::Force);
}

void RollCage::Update() {
    if (!reset && pogoController && pogoController->isDead) StartSequence(ResetAfter(kResetDelay));
}

engine::Sequence RollCage::ResetAfter(float seconds) {
    // Set before the wait so that Update does not start another reset on each frame the rider
    // stays dead. started is left on, so the cage can still be pushed until it is moved.
    reset = true;
    co_await engine::Wait(seconds);
    transform().SetRotation(initialRot);
    Checkpoint* checkpoint = pogoController ? pogoController->lastCheckpoint.Get() : nullptr;
    if (checkpoint && !checkpoint->isStartPoint && checkpoint->respawnPoint)
        transform().SetPosition(checkpoint->respawnPoint->transform().position());
    else
        transform().SetPosition(initialPos);
    if (rb) {
        rb->velocity = {0, 0};
        rb->angularVelocity = 0;
    }
    started = false;
    Invoke(kStartDelay, [this] { StartSpinning(); });
    // If the rider is still dead now, the next Update begins another reset.
    reset = false;
}

}  // namespace game
