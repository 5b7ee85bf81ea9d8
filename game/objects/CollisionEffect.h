#pragma once
// A contact effect: spawns particles at the first contact point, plays an animation state and a
// sound, at most once per spawnBreakTime.
//
// Data keys (defaults): particlesPrefab (template, required), hasObjectsRotation (false: the copy
// keeps the template's rotation), spawnBreakTime (0), ifAnimator (optional), animationName (""),
// ifAudio (optional).

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace engine {
class Animator;
class AudioSource;
template <class C> class Schema;
}  // namespace engine

namespace game {

class CollisionEffect : public engine::Component {
public:
    engine::TemplateRef particlesPrefab;
    /// The copy takes this object's rotation instead of the template's.
    bool hasObjectsRotation = false;
    /// Minimum seconds between two effects.
    float spawnBreakTime = 0;
    engine::Ref<engine::Animator> ifAnimator;
    std::string animationName;
    engine::Ref<engine::AudioSource> ifAudio;
    /// Time since start of the last effect.
    float lastHit = 0;

    static void Describe(engine::Schema<CollisionEffect>& s);

    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
