#pragma once
// The main camera's follower. Each frame, after all other per-frame work, it glides towards its target:
// vertically to the target's height plus yOffset, horizontally to the target's x plus an offset that
// grows with the pogo's speed towards negative x (always within [-40, -5]) and is smoothed on its own.
// At the start it shows the fade-in screen for 1 s and takes the spawned pogo as its target.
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

    static void Describe(engine::Schema<CameraController>& s);

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
};

}  // namespace game
