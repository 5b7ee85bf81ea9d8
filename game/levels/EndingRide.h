#pragma once
// The rider of the ending rides off: after `startAfter` seconds of game time it holds the spawned
// pogo at `leanAngle` degrees (negative leans right), so its own bounces carry it away under the final
// words. It steers the body directly, so a touch on the screen (the MENU button) does not tip it.
//
// Data keys (defaults): startAfter (1.5), leanAngle (-14), stiffness (60, 1/s² per radian of error),
// damping (12, 1/s). Needs a PogoSpawner in the scene.

#include "engine/core/Component.h"

namespace engine {
template <class C> class Schema;
}  // namespace engine

namespace game {

class EndingRide : public engine::Component {
public:
    float startAfter = 1.5f;
    float leanAngle = -14;
    float stiffness = 60;
    float damping = 12;

    static void Describe(engine::Schema<EndingRide>& s);

    void FixedUpdate() override;

private:
    float ridden_ = 0;  // fixed-step seconds since the scene began
};

}  // namespace game
