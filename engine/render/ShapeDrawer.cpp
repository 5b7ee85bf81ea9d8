/*
 * Turns shapes in a local plane into screen-space rectangles and triangles on a draw list. Ellipse
 * and RoundedRect go through Rect, using the shared disc texture for curved edges, while Triangle
 * adds its geometry directly. Texture and blend mode are set on the list before the geometry that
 * uses them.
 */
#include "engine/render/ShapeDrawer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"
#include "engine/render/TextureGenerator.h"

namespace engine {

void ShapeDrawer::Rect(DrawList& list, const Affine2& f, const Vec2& lo, const Vec2& hi, const Texture* texture,
                       const Vec2& uvTL, const Vec2& uvBR, Rgba8 color, BlendMode blend) {
    list.SetState(texture, blend);
    // Corners run top-left, top-right, bottom-right, bottom-left; uv below and the triangle split
    // further down depend on this order.
    const Vec2 p[4] = {f({lo.x, hi.y}), f({hi.x, hi.y}), f({hi.x, lo.y}), f({lo.x, lo.y})};
    const Vec2 uv[4] = {uvTL, {uvBR.x, uvTL.y}, uvBR, {uvTL.x, uvBR.y}};
    const bool repeat = texture && texture->wrap() == Texture::Wrap::Repeat;
    // Taking min and max first makes the test hold for mirrored coordinates too, where uvTL is
    // larger than uvBR.
    const bool outside = glm::any(glm::lessThan(glm::min(uvTL, uvBR), Vec2(0))) || glm::any(glm::greaterThan(glm::max(uvTL, uvBR), Vec2(1)));
    if (repeat && outside) {
        // Axis-aligned on screen: cut into whole repeats as rectangles; otherwise triangles do it.
        const float eps = 1e-3f;
        if (std::abs(p[0].y - p[1].y) < eps && std::abs(p[0].x - p[3].x) < eps) {
            list.AddTiledRect(p[0].x, p[0].y, p[2].x, p[2].y, uv[0], uv[2], color);
            return;
        }
        // Both triangles share the diagonal from p[0] to p[2], so together they cover the quad
        // once.
        const Rgba8 c[3] = {color, color, color};
        const Vec2 a[3] = {p[0], p[1], p[2]}, ua[3] = {uv[0], uv[1], uv[2]};
        const Vec2 b[3] = {p[0], p[2], p[3]}, ub[3] = {uv[0], uv[2], uv[3]};
        list.AddTriangle(a, ua, c);
        list.AddTriangle(b, ub, c);
        return;
    }
    list.AddQuad(p, uv, color);
}

void ShapeDrawer::Ellipse(DrawList& list, const Affine2& f, const Vec2& lo, const Vec2& hi, Rgba8 color, BlendMode blend) {
    Rect(list, f, lo, hi, &TextureGenerator::Disc(), {0, 0}, {1, 1}, color, blend);
}

void ShapeDrawer::RoundedRect(DrawList& list, const Affine2& f, const Vec2& lo, const Vec2& hi, float radius, Rgba8 color,
                              BlendMode blend) {
    const Vec2 size = glm::abs(hi - lo);
    // A 4 x 2 rectangle with radius 3 gets r = 1, which leaves the side pieces below with no
    // height.
    float r = std::clamp(radius, 0.0f, 0.5f * std::min(size.x, size.y));
    // Below about a pixel the rounding is invisible; a plain rectangle is cheaper.
    float rPixels = r * std::min(glm::length(f.ax), glm::length(f.ay));
    // The shorter map axis decides: radius 0.1 at 8 pixels per unit is 0.8 pixels, so the corners
    // stay square.
    if (rPixels < 1.0f) {
        Rect(list, f, lo, hi, nullptr, {0, 0}, {0, 0}, color, blend);
        return;
    }
    // Plain cross of three rectangles, then four disc quadrants in the corners.
    Rect(list, f, {lo.x + r, lo.y}, {hi.x - r, hi.y}, nullptr, {0, 0}, {0, 0}, color, blend);
    // The side pieces stop r short of the top and bottom, so no area is covered twice and a
    // translucent colour does not darken there.
    Rect(list, f, {lo.x, lo.y + r}, {lo.x + r, hi.y - r}, nullptr, {0, 0}, {0, 0}, color, blend);
    Rect(list, f, {hi.x - r, lo.y + r}, {hi.x, hi.y - r}, nullptr, {0, 0}, {0, 0}, color, blend);
    const Texture* disc = &TextureGenerator::Disc();
    // Texture v runs downwards while local y runs up, so the top-left corner takes the disc's
    // quadrant starting at (0, 0).
    Rect(list, f, {lo.x, hi.y - r}, {lo.x + r, hi.y}, disc, {0, 0}, {0.5f, 0.5f}, color, blend);
    Rect(list, f, {hi.x - r, hi.y - r}, {hi.x, hi.y}, disc, {0.5f, 0}, {1, 0.5f}, color, blend);
    Rect(list, f, {hi.x - r, lo.y}, {hi.x, lo.y + r}, disc, {0.5f, 0.5f}, {1, 1}, color, blend);
    Rect(list, f, {lo.x, lo.y}, {lo.x + r, lo.y + r}, disc, {0, 0.5f}, {0.5f, 1}, color, blend);
}

void ShapeDrawer::Triangle(DrawList& list, const Affine2& f, const Vec2& lo, const Vec2& hi, Rgba8 color, BlendMode blend) {
    list.SetState(nullptr, blend);
    const Vec2 p[3] = {f({(lo.x + hi.x) * 0.5f, hi.y}), f({hi.x, lo.y}), f({lo.x, lo.y})};
    const Vec2 uv[3] = {{0, 0}, {0, 0}, {0, 0}};
    const Rgba8 c[3] = {color, color, color};
    list.AddTriangle(p, uv, c);
}

}  // namespace engine
