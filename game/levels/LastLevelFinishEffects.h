#pragma once
// A trigger in the last level: each time the rider enters it, the camera nearly stops (speed 0.01)
// and the confetti plays. No once-only guard.
//
// Data keys (defaults): camController (none), confetti (none). Needs a trigger collider on its object.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleEmitter;
template <class C> class Schema;
}  // namespace engine

namespace game {

class CameraController;

class LastLevelFinishEffects : public engine::Component {
public:
    engine::Ref<CameraController> camController;
    engine::Ref<engine::ParticleEmitter> confetti;

    static void Describe(engine::Schema<LastLevelFinishEffects>& s);

    void OnTriggerEnter(engine::Collider2D& other) override;
};

}  // namespace game
