#pragma once
// Squash and stretch of the rider on each bounce, drawn only. At the bounce the body's sprite shortens
// and widens from its bottom edge and everything riding on the body (head, arms, decal) sinks with it,
// while the legs shorten so the boots stay on the pegs; then the rider springs up a little taller and
// settles. How far it squashes grows with the speed into the ground. Nothing with a collider moves or
// changes size (the body's own transform is never touched, only its sprite's size and pivot), so a ride
// is the same with or without it.
//
// Data keys (defaults): body (none: the object whose sprite and children squash), legs (empty: children
// of body that reach down to the pegs), squash (0.14: the most the body shortens, as a share of its
// height), hardImpact (9: speed into the ground, units per second, that gives the full squash),
// duration (0.36 s).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class SpriteRenderer;
template <class C> class Schema;
}  // namespace engine

namespace game {

class BouncyBit;

class RiderSquash : public engine::Component {
public:
    engine::Ref<engine::Object> body;
    std::vector<engine::Ref<engine::Object>> legs;
    float squash = 0.14f;
    float hardImpact = 9;
    float duration = 0.36f;

    static void Describe(engine::Schema<RiderSquash>& s);

    /// How much shorter than at rest the body is drawn `t` seconds after a bounce (negative: taller),
    /// for a bounce that squashes it by `amount` at the contact; 0 from `duration` on.
    static float SquashAt(float t, float amount, float duration);
    /// The squash a bounce at `impact` units per second into the ground starts with.
    float AmountFor(float impact) const;

    void Start() override;
    void LateUpdate() override;

private:
    struct Part {
        engine::Ref<engine::Object> object;
        engine::Vec3 position, scale;
        float length = 0;  // legs: drawn length before the object's scale; 0 for parts that sink
    };
    void Apply(float k);

    engine::Ref<BouncyBit> bit_;
    engine::Ref<engine::SpriteRenderer> sprite_;
    engine::Vec2 size_{1, 1}, pivot_{0.5f, 0.5f};
    std::vector<Part> parts_;
    float applied_ = 0;
};

}  // namespace game
