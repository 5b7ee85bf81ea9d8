#pragma once
// An orthographic camera looking down +z. The view is 2 * orthographicSize world units tall; its width
// follows the screen's aspect, so a wider screen sees more to the sides. Of several enabled cameras the
// one with the highest depth draws (ties: the one tagged "MainCamera", then the first enabled).
//
// Data: orthographicSize (5), backgroundColor (dusk blue), depth (0).

#include "engine/data/Schema.h"
#include "engine/render/CameraView.h"

namespace engine {

class Camera : public Component {
public:
    /// Half the view height in world units (> 0).
    float orthographicSize = 5;
    /// Clear colour of the frame; fog materials also fall back to it.
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    /// Higher depth wins when several cameras are enabled.
    int depth = 0;

    /// Describes the data fields above (scene JSON).
    static void Describe(Schema<Camera>& s);
    void OnEnable() override;
    void OnDisable() override;

    /// This frame's view for a screen of the given size.
    CameraView View(int pixelWidth, int pixelHeight) const;
    /// View for the render module's screen (1280x720 when there is no render module or display).
    CameraView View() const;
    /// World point to screen pixels (origin top-left, y down); z of the result is the depth.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    /// Screen pixels (z = depth in front of the camera) to a world point.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    /// Width over height of the screen it draws to.
    float aspect() const;
};

}  // namespace engine
