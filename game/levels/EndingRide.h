#pragma once
// The rider of the ending rides off: after `startAfter` seconds of game time it holds the spawned
// pogo at `leanAngle` degrees (negative leans right), so its own bounces carry it away under the final
// words. It steers the body directly, so a touch on the screen (the MENU button) does not tip it. Once
// the rider is past wrapFromX (off screen) it comes in again from wrapToX, so the ride goes on for as
// long as the ending is shown and never runs off the end of the ground.
//
// Data keys (defaults): startAfter (1.5), leanAngle (-14), stiffness (60, 1/s² per radian of error),
// damping (12, 1/s), wrapFromX (14), wrapToX (-14). Needs a PogoSpawner in the scene.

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
    /// World x past which the rider is put back at wrapToX, its height and motion kept.
    float wrapFromX = 14;
    float wrapToX = -14;

    static void Describe(engine::Schema<EndingRide>& s);

    void FixedUpdate() override;

private:
    float ridden_ = 0;  // fixed-step seconds since the scene began
};

}  // namespace game
