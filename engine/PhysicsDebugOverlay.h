#pragma once
// The --physics-debug overlay: collider outlines, trigger areas, joints and contact points drawn over
// the scene from the active camera, in windows and screenshots alike.

#include <vector>

#include "engine/physics/Physics2D.h"
#include "engine/render/ScreenOverlay.h"

namespace engine {

class RenderModule;

class PhysicsDebugOverlay final : public ScreenOverlay {
public:
    /// Registers itself with `render`; both modules must outlive it.
    PhysicsDebugOverlay(const Physics2D& physics, RenderModule& render);
    ~PhysicsDebugOverlay() override;
    PhysicsDebugOverlay(const PhysicsDebugOverlay&) = delete;
    PhysicsDebugOverlay& operator=(const PhysicsDebugOverlay&) = delete;

    /// Above every canvas.
    int overlayOrder() const override { return 1 << 20; }
    void DrawOverlay(RenderContext& context) override;

private:
    const Physics2D& physics_;
    RenderModule& render_;
    std::vector<DebugLine> lines_;
    std::vector<DebugPoint> points_;
};

}  // namespace engine
