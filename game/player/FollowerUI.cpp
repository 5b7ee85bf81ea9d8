/*
 * Keeps a text label beside the rider and plays a notice on request. Awake publishes the bubble
 * through Instance and takes over text queued by WillShow; Start then fetches the pogo from the
 * spawner, and Update follows it each frame. Notify and ReserveText act on the same label, and
 * absent parts are skipped.
 */
#include "game/player/FollowerUI.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Text.h"
#include "game/player/PogoController.h"
#include "game/player/PogoSpawner.h"

namespace game {

void FollowerUI::Describe(engine::Schema<FollowerUI>& s) {
    s.Field("textMesh", &FollowerUI::textMesh);
    s.Field("offset", &FollowerUI::offset);
    s.Field("particlesObj", &FollowerUI::particlesObj);
}

void FollowerUI::Awake() {
    Instance = this;
    if (textMesh) textMesh->showsLater += pendingLater_;
    // The queue is static and outlives this bubble, so leftover text would be added again to the
    // next one.
    pendingLater_.clear();
    if (engine::Object* o = particlesObj.Get()) particles = o->Get<engine::ParticleEmitter>();
}

void FollowerUI::Start() {
    animator = Get<engine::Animator>();
    if (PogoSpawner* spawner = PogoSpawner::Instance.Get()) {
        player = spawner->SelectedPogoInstance;
        if (engine::Object* p = player.Get()) pogoController = p->Get<PogoController>();
    }
}

void FollowerUI::Update() {
    engine::Object* p = player.Get();
    // Without a controller the dead check is skipped; the position read further down relies on p
    // being non-null here.
    if (!p || (pogoController && pogoController->isDead) || !p->activeInHierarchy()) {
        if (textMesh) textMesh->text.clear();
        return;
    }
    transform().SetPosition(p->transform().position() + offset);
}

void FollowerUI::Notify(const std::string& text) {
    if (textMesh) textMesh->text = text;
    if (animator) animator->Play("Notification", -1, 0.0f);
    if (engine::Object* o = particlesObj.Get()) o->transform().SetPosition(transform().position());
    if (particles) particles->Play();
}

void FollowerUI::ReserveText(size_t length) {
    if (textMesh) textMesh->text.reserve(length);
}

void FollowerUI::WillShow(const std::string& text) {
    FollowerUI* bubble = Instance.Get();
    if (!bubble) {
        pendingLater_ += text;
        return;
    }
    if (bubble->textMesh) bubble->textMesh->showsLater += text;
}

}  // namespace game
