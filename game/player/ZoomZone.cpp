/*
 * Eases the main camera's orthographic size towards one of two goals, depending on isInsideZone.
 * Awake, or Start as a second try, finds the camera and fixes both goals; the trigger callbacks
 * set the flag and Update moves the size.
 */
#include "game/player/ZoomZone.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"

namespace game {

namespace {
// Tests the root's tag, so a collider on a child of the rider counts as well.
bool IsRider(const engine::Collider2D& c) { return c.object().Root().CompareTag("Player"); }
}  // namespace

void ZoomZone::Describe(engine::Schema<ZoomZone>& s) { s.Field("CameraScaleAddition", &ZoomZone::CameraScaleAddition); }

void ZoomZone::Awake() {
    FindCamera();
    const auto* c = Get<engine::Collider2D>();
    if (!c || !c->isTrigger) engine::Log::Error("{}: ZoomZone needs a trigger collider on the same object", object().Path());
}

void ZoomZone::Start() {
    // A camera later in the scene than the zone is not awake at the zone's creation.
    if (!mainCamera) FindCamera();
}

void ZoomZone::FindCamera() {
    engine::Object* cam = engine().FindWithTag("MainCamera");
    mainCamera = cam ? cam->Get<engine::Camera>() : nullptr;
    if (!mainCamera) return;
    // Both goals date from this moment: a size of 5 with an addition of -1 gives 5 outside and 4
    // inside.
    InitialCameraSize = mainCamera->orthographicSize;
    DesiredCameraSize = InitialCameraSize + CameraScaleAddition;
}

void ZoomZone::OnTriggerEnter(engine::Collider2D& other) {
    if (IsRider(other)) isInsideZone = true;
}

void ZoomZone::OnTriggerStay(engine::Collider2D& other) { isInsideZone = IsRider(other); }

void ZoomZone::OnTriggerExit(engine::Collider2D& other) {
    if (IsRider(other)) isInsideZone = false;
}

void ZoomZone::Update() {
    engine::Camera* cam = mainCamera.Get();
    if (!cam) return;
    const float goal = isInsideZone ? DesiredCameraSize : InitialCameraSize;
    // Closes the share `frame time` of the gap each frame; stops only when exactly there.
    if (cam->orthographicSize != goal) {
        // A 0.02 s frame closes 0.04 of a gap of 2; the upper clamp keeps frames over a second
        // from overshooting.
        const float t = std::clamp(engine().time.deltaTime, 0.0f, 1.0f);
        cam->orthographicSize += (goal - cam->orthographicSize) * t;
    }
}

}  // namespace game
