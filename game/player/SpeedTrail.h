#pragma once
// A streak behind the rider at speed, drawn only: the line renderer on the same object follows the
// object's last positions and fades in between minSpeed and fullSpeed of the pogo's body. It clears
// itself while the rider is hidden (dead, or in a portal), so it never joins the death spot to the
// respawn point.
//
// Data keys (defaults): minSpeed (7 units per second: no trail below), fullSpeed (14: full strength),
// points (10: positions kept, one per frame), alpha (0.45: strength at full speed).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class LineRenderer;
class Rigidbody2D;
template <class C> class Schema;
}  // namespace engine

namespace game {

class SpeedTrail : public engine::Component {
public:
    float minSpeed = 7;
    float fullSpeed = 14;
    int points = 10;
    float alpha = 0.45f;

    static void Describe(engine::Schema<SpeedTrail>& s);

    /// Strength of the trail (0 to 1) at `speed` units per second.
    float StrengthAt(float speed) const;

    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::LineRenderer> line_;
    engine::Ref<engine::Rigidbody2D> rb_;
    std::vector<engine::Vec3> history_;  // newest first
};

}  // namespace game
