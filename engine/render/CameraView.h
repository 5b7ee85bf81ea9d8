#pragma once
// What one camera sees for one frame: the world-to-screen mapping used by every renderer.
// Screen coordinates are pixels with the origin at the top-left corner and y pointing down (the same
// as touch positions). Depth is the distance in front of the camera along its view axis (+z).

#include "engine/core/Math.h"

namespace engine {

struct CameraView {
    /// World to camera space (camera at the origin looking down +z, +y up).
    Mat4 worldToCamera{1.0f};
    /// Inverse of worldToCamera.
    Mat4 cameraToWorld{1.0f};
    /// Half the view height in world units.
    float orthographicSize = 5;
    /// Screen size in pixels.
    int pixelWidth = 1280;
    /// See pixelWidth.
    int pixelHeight = 720;
    /// Screen pixels per world unit.
    float pixelsPerUnit = 72;
    /// World-space box (x, y) that covers the whole screen, for culling.
    Vec2 visibleMin{0, 0};
    /// See visibleMin.
    Vec2 visibleMax{0, 0};

    /// A view of `orthographicSize` half-height from a camera pose, for a screen of the given size.
    static CameraView Make(const Vec3& position, const Quat& rotation, float orthographicSize, int pixelWidth, int pixelHeight);

    /// (x, y) in pixels and z = depth in world units.
    Vec3 WorldToScreen(const Vec3& world) const {
        Vec4 c = worldToCamera * Vec4(world, 1.0f);
        return {pixelWidth * 0.5f + c.x * pixelsPerUnit, pixelHeight * 0.5f - c.y * pixelsPerUnit, c.z};
    }
    /// Inverse of WorldToScreen: `screen.z` is the depth in front of the camera.
    Vec3 ScreenToWorld(const Vec3& screen) const {
        Vec4 c((screen.x - pixelWidth * 0.5f) / pixelsPerUnit, (pixelHeight * 0.5f - screen.y) / pixelsPerUnit, screen.z, 1.0f);
        return Vec3(cameraToWorld * c);
    }
    /// True when a world box (x, y) overlaps the screen.
    bool Overlaps(const Vec2& min, const Vec2& max) const {
        return max.x >= visibleMin.x && min.x <= visibleMax.x && max.y >= visibleMin.y && min.y <= visibleMax.y;
    }
};

}  // namespace engine
