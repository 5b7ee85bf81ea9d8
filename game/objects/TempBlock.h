#pragma once
// A block that vanishes when a body touches it and returns respawnSeconds later. Its animator's "Hit"
// state hides it (and switches its collider off), "Unhit" brings it back. Every accepted touch starts
// its own return, so the returns of two touches run independently.
//
// Data keys (defaults): respawnSeconds (4), particlesPrefab (template, required). Needs an Animator on
// its own object.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Template.h"

namespace engine {
class Animator;
template <class C> class Schema;
}  // namespace engine

namespace game {

class TempBlock : public engine::Component {
public:
    /// Seconds from a touch to the block's return.
    float respawnSeconds = 4;
    /// Spawned at the block on every touch.
    engine::TemplateRef particlesPrefab;
    engine::Ref<engine::Animator> animator;

    static void Describe(engine::Schema<TempBlock>& s);

    /// Waits `time` seconds, then plays "Unhit".
    engine::Sequence WaitAndUnhit(float time);

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    // The next return, made (not started) with the block, so a touch in play finds its sequence's
    // frame made: blocks are touched one after another, each return's frame is left for the next.
    engine::Sequence nextReturn_;
    float nextReturnSeconds_ = 0;
};

}  // namespace game
