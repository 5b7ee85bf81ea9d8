#pragma once
// A projectile that kills the rider on any contact with any part of it, and ends on its first contact
// or maxLifeSeconds after its first frame, leaving a burst.
//
// Data keys (defaults): maxLifeSeconds (4), destroyParticles (template, required).

#include "engine/core/Component.h"
#include "engine/core/Template.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class Sticker : public engine::Component {
public:
    /// Seconds the projectile lives past its first frame.
    float maxLifeSeconds = 4;
    engine::TemplateRef destroyParticles;
    /// Time since start at the first frame.
    float startTime = 0;

    static void Describe(engine::Schema<Sticker>& s);

    /// Spawns the burst and destroys the projectile (once).
    void DestroyProjectile();

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
