#pragma once
// A block that breaks when a body strikes it with a momentum (speed x mass) of at least 0.25.
//
// Data keys: destroyParticles (template, required), spawned where the block breaks.

#include "engine/core/Component.h"
#include "engine/core/Template.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class DestroyableBlock : public engine::Component {
public:
    /// Momentum below this leaves the block whole.
    static constexpr float kBreakMomentum = 0.25f;

    engine::TemplateRef destroyParticles;

    static void Describe(engine::Schema<DestroyableBlock>& s);

    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
