#pragma once
// An area in which the main camera's orthographic size moves towards its size at the zone's creation
// plus CameraScaleAddition (negative zooms in); outside, each zone pulls the size back towards the size
// it remembers. Needs a trigger collider on its object.
//
// Data keys: CameraScaleAddition (0).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
template <class C> class Schema;
}  // namespace engine

namespace game {

class ZoomZone : public engine::Component {
public:
    float CameraScaleAddition = 0;
    /// The scene's main camera (the "MainCamera" object's Camera).
    engine::Ref<engine::Camera> mainCamera;
    float InitialCameraSize = 0;
    float DesiredCameraSize = 0;
    /// Whether the rider is in the zone (as the last trigger report of a step left it).
    bool isInsideZone = false;

    static void Describe(engine::Schema<ZoomZone>& s);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider2D& other) override;
    void OnTriggerStay(engine::Collider2D& other) override;
    void OnTriggerExit(engine::Collider2D& other) override;

private:
    void FindCamera();
};

}  // namespace game
