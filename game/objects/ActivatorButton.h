#pragma once
// A toggle button. Every accepted press (through an ActivatorButtonTrigger) flips isHit, plays the
// animation state "Hit" (now pressed) or "Unhit" (now released), the particles and the press sound.
// Laser gates (ActivatorLaser) follow isHit.
//
// Data keys (defaults): particles (emitters, empty), startHit (false). The animator and the optional
// audio source are taken from the button's own object before its first frame.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class AudioSource;
class ParticleEmitter;
template <class C> class Schema;
}  // namespace engine

namespace game {

class ActivatorButton : public engine::Component {
public:
    /// The toggle state; read each frame by the lasers.
    bool isHit = false;
    /// Played on every real press.
    std::vector<engine::Ref<engine::ParticleEmitter>> particles;
    /// The button starts pressed (without effects).
    bool startHit = false;
    /// Press sound; may be absent.
    engine::Ref<engine::AudioSource> audio;
    engine::Ref<engine::Animator> animator;

    static void Describe(engine::Schema<ActivatorButton>& s);

    /// A full press: toggle, animation state, particles and sound.
    void Hit();
    /// Toggle and animation state only.
    void HitEffectless();

    void Start() override;
};

}  // namespace game
