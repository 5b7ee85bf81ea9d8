#pragma once
// A stalactite: hangs until the rider enters its StalactiteTrigger area, then drops. Any contact with
// the rider kills, hanging or falling. After it has dropped and touched something it breaks
// destroyDelay seconds later and hangs again at its starting place respawnDelay seconds after that.
//
// Data keys (defaults): destroyDelay (1), respawnDelay (3), destroyParticles (template, required).
// Needs a Rigidbody2D (starting Static, so it hangs), a collider and a renderer on its object.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Template.h"

namespace engine {
class Renderer;
class Rigidbody2D;
template <class C> class Schema;
}  // namespace engine

namespace game {

class Stalactite : public engine::Component {
public:
    float destroyDelay = 1;
    float respawnDelay = 3;
    engine::TemplateRef destroyParticles;
    engine::Ref<engine::Rigidbody2D> rb;
    /// Released and not yet back.
    bool triggered = false;
    /// The break-and-return sequence is running.
    bool inAction = false;
    engine::Vec3 initialPosition{0, 0, 0};
    /// Euler angles in degrees.
    engine::Vec3 initialRotation{0, 0, 0};

    static void Describe(engine::Schema<Stalactite>& s);

    /// Releases the stalactite (once until it is back).
    void Fall();
    engine::Sequence DestroyAndRespawn();

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    // The drawn parts hidden while it is away (kept between falls, so a fall reuses the storage), and
    // the scratch list they are gathered in. Refs: a part may be destroyed before it returns.
    std::vector<engine::Ref<engine::Renderer>> hidden_;
    std::vector<engine::Renderer*> gathered_;
};

}  // namespace game
