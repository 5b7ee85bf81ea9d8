/*
 * Enlists the camera with the render module while enabled, and answers coordinate queries from a
 * CameraView built afresh on each call, so a moved transform or changed size counts at once.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderModule.h"

namespace engine {

void Camera::Describe(Schema<Camera>& s) {
    s.Field("orthographicSize", &Camera::orthographicSize);
    s.Field("backgroundColor", &Camera::backgroundColor);
    s.Field("depth", &Camera::depth);
}

void Camera::OnEnable() {
    if (auto* m = engine().GetModule<RenderModule>()) m->AddCamera(*this);
}

void Camera::OnDisable() {
    if (auto* m = engine().GetModule<RenderModule>()) m->RemoveCamera(*this);
}

CameraView Camera::View(int pixelWidth, int pixelHeight) const {
    return CameraView::Make(transform().position(), transform().rotation(), orthographicSize, pixelWidth, pixelHeight);
}

CameraView Camera::View() const {
    int w = RenderModule::kDefaultWidth, h = RenderModule::kDefaultHeight;
    if (auto* m = engine().GetModule<RenderModule>()) {
        w = m->screenWidth();
        h = m->screenHeight();
    }
    return View(w, h);
}

// Each call builds a whole view, including a matrix inverse; to convert many points, hold one
// View() and use it directly.
Vec3 Camera::WorldToScreenPoint(const Vec3& world) const { return View().WorldToScreen(world); }

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const { return View().ScreenToWorld(screen); }

float Camera::aspect() const {
    CameraView v = View();
    // The casts prevent integer division (1280x720 gives 1.78, not 1), and Make keeps pixelHeight
    // at 1 or more.
    return static_cast<float>(v.pixelWidth) / static_cast<float>(v.pixelHeight);
}

}  // namespace engine
