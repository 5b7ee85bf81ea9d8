#pragma once
// The wall that trails the endless rider: once the rider is 75 units right of its start, the wall
// follows the rider's height every frame and stays 75 units behind the furthest x reached (its x never
// moves back). It stands still while the rider is dead or back within 75 units of the start. What it
// does to the rider comes from the colliders the scene puts on its object.
//
// Data keys: none of its own (pogo, pogoController, pogoTransform and the positions are read before the
// first frame from the PogoSpawner).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class Transform;
template <class C> class Schema;
}  // namespace engine

namespace game {

class PogoController;

class EndlessLeftSideLimiter : public engine::Component {
public:
    /// Distance kept behind the furthest x of the rider, and the start distance before it moves.
    static constexpr float kTrail = 75;

    engine::Ref<engine::Object> pogo;
    engine::Ref<PogoController> pogoController;
    /// The pogo's placement (valid while `pogo` is).
    engine::Transform* pogoTransform = nullptr;
    engine::Vec3 initialPosition{0, 0, 0};
    engine::Vec3 initialPogoPosition{0, 0, 0};
    engine::Vec3 newPosition{0, 0, 0};
    /// Furthest pogo x taken into account so far.
    float lastX = 0;

    static void Describe(engine::Schema<EndlessLeftSideLimiter>& s);

    void Start() override;
    void Update() override;
};

}  // namespace game
