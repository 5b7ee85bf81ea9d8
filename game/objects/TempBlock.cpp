#include "game/objects/TempBlock.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/objects/ObjectSpawn.h"

namespace game {

void TempBlock::Describe(engine::Schema<TempBlock>& s) {
    s.Field("respawnSeconds", &TempBlock::respawnSeconds);
    s.Field("particlesPrefab", &TempBlock::particlesPrefab);
}

void TempBlock::Awake() {
    animator = Get<engine::Animator>();
    if (!animator) engine::Log::Error("{}: TempBlock needs an Animator on its object", object().Path());
    nextReturn_ = WaitAndUnhit(respawnSeconds);
    nextReturnSeconds_ = respawnSeconds;
}

void TempBlock::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.otherRoot || !collision.otherRoot->Get<engine::Rigidbody2D>()) return;
    if (animator) animator->Play("Hit");
    SpawnWithOwnRotation(engine(), particlesPrefab, transform().position());
    // The one made ahead waits as long as asked now, or is made anew (a second touch before the
    // return, or the wait changed since).
    if (!nextReturn_.Valid() || nextReturnSeconds_ != respawnSeconds) nextReturn_ = WaitAndUnhit(respawnSeconds);
    StartSequence(std::move(nextReturn_));
}

engine::Sequence TempBlock::WaitAndUnhit(float time) {
    co_await engine::Wait(time);
    if (animator) animator->Play("Unhit");
}

}  // namespace game
