#pragma once
// Landing dust that grows with the landing: put it before the ParticleEmitter of a stomp effect. When
// the effect is spawned by the rider's bounce of this very moment, it scales the emitter's burst, speed
// and particle size by how hard the spring foot hit (BouncyBit::lastImpact) before the emitter starts.
// It only changes what the emitter draws; the emitter keeps its own random numbers.
//
// Data keys (defaults): hardImpact (9: speed into the ground, units per second, of the biggest dust),
// softScale (0.4: the scale of a touch at no speed), hardScale (1.8: the scale from hardImpact on).

#include "engine/core/Component.h"

namespace engine {
template <class C> class Schema;
}  // namespace engine

namespace game {

class ImpactDust : public engine::Component {
public:
    float hardImpact = 9;
    float softScale = 0.4f;
    float hardScale = 1.8f;

    static void Describe(engine::Schema<ImpactDust>& s);

    /// The scale of the dust for a landing at `impact` units per second into the ground.
    float ScaleFor(float impact) const;

    void Awake() override;
};

}  // namespace game
