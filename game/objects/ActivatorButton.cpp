/*
 * Holds a two-state switch that others read through isHit. HitEffectless does the flip and picks
 * the animation state; Hit builds on it by adding particles and sound, so both kinds of press
 * change the state in the same way.
 */
#include "game/objects/ActivatorButton.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/Schema.h"
#include "engine/render/ParticleEmitter.h"

namespace game {

void ActivatorButton::Describe(engine::Schema<ActivatorButton>& s) {
    s.Field("isHit", &ActivatorButton::isHit);
    s.Field("particles", &ActivatorButton::particles);
    s.Field("startHit", &ActivatorButton::startHit);
    s.Operation("Hit", &ActivatorButton::Hit);
    s.Operation("HitEffectless", &ActivatorButton::HitEffectless);
}

void ActivatorButton::Start() {
    animator = Get<engine::Animator>();
    audio = Get<engine::AudioSource>();
    // Comes after the lookups because HitEffectless needs the animator to show the pressed state.
    // It flips isHit, so from the default false the button begins pressed.
    if (startHit) HitEffectless();
}

void ActivatorButton::HitEffectless() {
    const bool was = isHit;
    isHit = !isHit;
    if (animator) animator->Play(was ? "Unhit" : "Hit");
}

void ActivatorButton::Hit() {
    HitEffectless();
    for (auto& p : particles)
        if (p) p->Play();
    if (audio) audio->Play();
}

}  // namespace game
