/*
 * Derives the matrices, pixel scale and culling box of one view from a camera pose and screen
 * size.
 */
#include "engine/render/CameraView.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

CameraView CameraView::Make(const Vec3& position, const Quat& rotation, float orthographicSize, int pixelWidth, int pixelHeight) {
    CameraView v;
    // Lower limits keep the divisions below from hitting zero.
    v.orthographicSize = std::max(1e-4f, orthographicSize);
    v.pixelWidth = std::max(1, pixelWidth);
    v.pixelHeight = std::max(1, pixelHeight);
    // 720 pixels at half-height 5 give 72 per unit; 1280 pixels then make hw about 8.89.
    v.pixelsPerUnit = v.pixelHeight / (2.0f * v.orthographicSize);
    v.cameraToWorld = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
    v.worldToCamera = glm::inverse(v.cameraToWorld);
    const float hw = v.pixelWidth * 0.5f / v.pixelsPerUnit, hh = v.orthographicSize;
    // Starts inside out so the first corner replaces both bounds.
    v.visibleMin = Vec2(1e30f);
    v.visibleMax = Vec2(-1e30f);
    // A rolled camera's box encloses all four turned corners.
    for (float sx : {-hw, hw})
        for (float sy : {-hh, hh}) {
            Vec3 w = Vec3(v.cameraToWorld * Vec4(sx, sy, 0, 1));
            v.visibleMin = glm::min(v.visibleMin, Vec2(w));
            v.visibleMax = glm::max(v.visibleMax, Vec2(w));
        }
    return v;
}

}  // namespace engine
