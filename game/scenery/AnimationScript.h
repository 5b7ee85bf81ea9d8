#pragma once
// A general prop animator: spin, bob and pulse, each switched on separately, all behind a master switch.
//   spin:  turns in its own space by rotationAngle × rotationSpeed degrees per second (Euler angles).
//   bob:   moves floatSpeed units per frame along its own z axis; phases last floatRate seconds and the
//          direction flips every second phase change, so it swings evenly about where it was placed.
//   pulse: eases its scale towards endScale, then startScale, switching every scaleRate seconds, by the
//          fraction scaleSpeed × frame time per frame.
//
// Data keys: isAnimated, isRotating, isFloating, isScaling (all false), rotationAngle ([0, 0, 0]),
// rotationSpeed, floatSpeed, floatRate, startScale, endScale, scaleSpeed, scaleRate (all 0).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class AnimationScript : public engine::Component {
public:
    bool isAnimated = false;
    bool isRotating = false;
    bool isFloating = false;
    bool isScaling = false;

    engine::Vec3 rotationAngle{0, 0, 0};
    float rotationSpeed = 0;

    float floatSpeed = 0;
    float floatRate = 0;

    engine::Vec3 startScale{0, 0, 0};
    engine::Vec3 endScale{0, 0, 0};
    float scaleSpeed = 0;
    float scaleRate = 0;

    static void Describe(engine::Schema<AnimationScript>& s);

    void Update() override;

    /// Current bobbing phase and pulse direction, and the time into each (for tests and debugging).
    bool goingUp() const { return goingUp_; }
    bool scalingUp() const { return scalingUp_; }
    float floatTimer() const { return floatTimer_; }
    float scaleTimer() const { return scaleTimer_; }

private:
    bool goingUp_ = true;
    float floatTimer_ = 0;
    bool scalingUp_ = true;
    float scaleTimer_ = 0;
};

}  // namespace game
