#pragma once
// Publishes the camera's background colour as the global shader colour "CameraBGColor", which fog
// materials blend towards, whenever it changes. The last published colour starts black, so a camera
// that starts black publishes nothing until its colour changes.
//
// No data keys. Needs a Camera on the same object.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
template <class C> class Schema;
class Camera;
}  // namespace engine

namespace game {

class DynamicFogChanger : public engine::Component {
public:
    /// The global colour the fog materials read.
    static constexpr const char* kFogColorName = "CameraBGColor";

    /// The object's camera (set when created).
    engine::Ref<engine::Camera> camera;
    /// The background colour last published.
    engine::Color lastCameraColor = engine::Color::Black();

    static void Describe(engine::Schema<DynamicFogChanger>&) {}

    void Awake() override;
    void Update() override;
};

}  // namespace game
