#pragma once
// A coin pickup, on a child of the coin (the child carries the trigger collider; the parent holds the
// look). The rider touching it counts it once into the run's tally (banked only when the run ends
// well), bursts it into particles and removes the whole coin.
//
// Data keys (defaults): particlesPrefab (none), collected (false).

#include "engine/core/Component.h"
#include "engine/core/Template.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class CoinCollectable : public engine::Component {
public:
    /// The pickup burst, spawned at the pickup with the template's own rotation.
    engine::TemplateRef particlesPrefab;
    /// Picked up; guards against several rider colliders entering in one step.
    bool collected = false;

    static void Describe(engine::Schema<CoinCollectable>& s);

    void OnTriggerEnter(engine::Collider2D& other) override;
};

}  // namespace game
