#pragma once
// A laser gate that is open exactly while its button is pressed. Switching plays "Open" or "Close" on
// the gate's animator (what a closed gate does to the rider is in that animation data) and runs
// offParticles while closed.
//
// Data keys (defaults): button (ActivatorButton, required), offParticles (emitter, may be absent),
// open (true).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class ParticleEmitter;
template <class C> class Schema;
}  // namespace engine

namespace game {

class ActivatorButton;

class ActivatorLaser : public engine::Component {
public:
    engine::Ref<ActivatorButton> button;
    /// Runs while the gate is closed.
    engine::Ref<engine::ParticleEmitter> offParticles;
    bool open = true;
    engine::Ref<engine::Animator> animator;

    static void Describe(engine::Schema<ActivatorLaser>& s);

    /// Toggles the gate.
    void Switch();

    void Awake() override;
    void Update() override;
};

}  // namespace game
