#pragma once
// Something drawn in screen space after the world (UI canvases). Registered with the render module.

namespace engine {

class DrawList;
class RenderContext;

class ScreenOverlay {
public:
    /// Overlays unregister themselves before they go.
    virtual ~ScreenOverlay() = default;
    /// Overlays draw in ascending order; equal orders keep their registration order.
    virtual int overlayOrder() const = 0;
    /// Emits the overlay's geometry in screen pixels.
    virtual void DrawOverlay(RenderContext& context) = 0;
};

}  // namespace engine
