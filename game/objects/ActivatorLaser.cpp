/*
 * Makes a gate follow its button by polling: Update compares the two states each frame and calls
 * Switch when they differ, and Switch flips the gate with its animation and particles.
 */
#include "game/objects/ActivatorLaser.h"

#include "engine/anim/Animator.h"
#include "engine/data/Schema.h"
#include "engine/render/ParticleEmitter.h"
#include "game/objects/ActivatorButton.h"

namespace game {

void ActivatorLaser::Describe(engine::Schema<ActivatorLaser>& s) {
    s.Field("button", &ActivatorLaser::button);
    s.Field("offParticles", &ActivatorLaser::offParticles);
    s.Field("open", &ActivatorLaser::open);
    s.Operation("Switch", &ActivatorLaser::Switch);
}

void ActivatorLaser::Awake() { animator = Get<engine::Animator>(); }

void ActivatorLaser::Update() {
    // With the defaults, open is true and isHit false, so the first Update closes the gate. A
    // Switch called from elsewhere is likewise undone at the next Update while a button is set.
    if (button && open != button->isHit) Switch();
}

void ActivatorLaser::Switch() {
    const bool was = open;
    open = !open;
    if (animator) animator->Play(was ? "Close" : "Open");
    if (offParticles) {
        if (open)
            offParticles->Stop();
        else
            offParticles->Play();
    }
}

}  // namespace game
