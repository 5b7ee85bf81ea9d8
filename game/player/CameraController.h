#pragma once
// The main camera's follower. Each frame, after all other per-frame work, it glides towards its target:
// vertically to the target's height plus yOffset, horizontally to the target's x plus an offset that
// grows with the pogo's speed towards negative x (always within [-40, -5]) and is smoothed on its own.
// At the start it shows the fade-in screen for 1 s and takes the spawned pogo as its target.
// A hard landing and a death shake the view for a moment (unless the screen-shake setting is off): the
// shake is drawn on top of the follow and never feeds back into it, and it is a fixed function of the
// shake's age, so it draws no random numbers and leaves the simulation alone.
//
// Data keys (defaults): target (none; replaced by the spawned pogo), speed (2: share of the remaining
// distance covered per second), xOffset (0), yOffset (0), fadeInCanvasPrefab (none).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace engine {
class Object;
class Rigidbody2D;
template <class C> class Schema;
}  // namespace engine

namespace game {

class CameraController : public engine::Component {
public:
    /// The object followed; none keeps the camera where it is.
    engine::Ref<engine::Object> target;
    float speed = 2;
    float xOffset = 0;
    float yOffset = 0;
    engine::TemplateRef fadeInCanvasPrefab;
    /// This frame's follow factor (speed x frame time).
    float interpolation = 0;
    /// Working copy of the camera position.
    engine::Vec3 position{0, 0, 0};
    /// The spawned pogo's body; its speed drives the horizontal offset whatever the target is.
    engine::Ref<engine::Rigidbody2D> targetRb;
    /// The camera of the current scene.
    static inline engine::Ref<CameraController> Instance;
    /// Smoothed horizontal offset in use, and the offset it moves towards.
    float finalXOffset = 0;
    float newXOffset = 0;

    /// Landing speeds along the contact normal (m/s): from the first a landing shakes, at the second
    /// the landing shake is at its strongest.
    static constexpr float kHardLandingSpeed = 10.5f, kHardestLandingSpeed = 20;

    static void Describe(engine::Schema<CameraController>& s);

    /// The rider's spring foot landed at `impactSpeed` (m/s along the contact normal); a hard landing
    /// shakes the view, more the harder it was.
    void HardLanding(float impactSpeed);
    /// The rider was wrecked: a stronger shake.
    void RiderDied();
    /// Shakes the view by up to `strength` world units, fading out over `seconds` of game time. A
    /// weaker shake does not cut a stronger one short. Nothing happens with the setting off.
    void Shake(float strength, float seconds);
    /// The shake's offset drawn this frame (zero when still).
    engine::Vec3 shakeOffset() const { return shakeOffset_; }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    engine::Vec3 NextShakeOffset(float dt);

    float shakeStrength_ = 0;
    float shakeSeconds_ = 0;
    float shakeAge_ = 0;
    engine::Vec3 shakeOffset_{0, 0, 0};  // added to the followed position when last drawn
};

}  // namespace game
