/*
 * Draws the physics debug lines and points as screen-space quads through the active camera, and
 * nothing when there is none. The constructor adds the object to the render module's overlays and
 * the destructor takes it out again. Each draw refills the same two member vectors, so their
 * capacity is reused.
 */
#include "engine/PhysicsDebugOverlay.h"

#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderModule.h"

namespace engine {
namespace {
constexpr float kLineWidth = 2.0f;  // pixels
constexpr float kPointSize = 6.0f;
}  // namespace

PhysicsDebugOverlay::PhysicsDebugOverlay(const Physics2D& physics, RenderModule& render)
    : physics_(physics), render_(render) {
    render_.AddOverlay(*this);
}

PhysicsDebugOverlay::~PhysicsDebugOverlay() { render_.RemoveOverlay(*this); }

void PhysicsDebugOverlay::DrawOverlay(RenderContext& context) {
    const Camera* camera = render_.activeCamera();
    if (!camera) return;
    const CameraView view = camera->View(context.list.width(), context.list.height());
    lines_.clear();
    points_.clear();
    physics_.DebugGeometry(lines_, points_);
    context.list.SetState(nullptr, BlendMode::Alpha);
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const DebugLine& l : lines_) {
        const Vec3 a = view.WorldToScreen(Vec3(l.from, 0)), b = view.WorldToScreen(Vec3(l.to, 0));
        Vec2 d(b.x - a.x, b.y - a.y);
        const float len = glm::length(d);
        // Too short to have a usable direction, and the next line divides by len.
        if (len < 1e-3f) continue;
        // The perpendicular at half the line width: d = (10, 0) gives n = (0, 1), so the quad is 2
        // pixels thick.
        const Vec2 n = Vec2(-d.y, d.x) * (kLineWidth * 0.5f / len);
        const Vec2 quad[4] = {Vec2(a) + n, Vec2(b) + n, Vec2(b) - n, Vec2(a) - n};
        context.list.AddQuad(quad, uv, Rgba8::From(l.color));
    }
    for (const DebugPoint& p : points_) {
        const Vec3 s = view.WorldToScreen(Vec3(p.position, 0));
        const float h = kPointSize * 0.5f;
        context.list.AddRect(s.x - h, s.y - h, s.x + h, s.y + h, {0, 0}, {1, 1}, Rgba8::From(p.color));
    }
}

}  // namespace engine
