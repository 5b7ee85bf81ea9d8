/*
 * Draws one shape per object by mapping a local rectangle, derived from size and pivot, to the
 * screen and passing it to ShapeDrawer. Draw and WorldBounds derive that rectangle in the same way
 * and must stay in step, or culling would test a different area from the one drawn.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/ShapeDrawer.h"

namespace engine {

void SpriteRenderer::Describe(Schema<SpriteRenderer>& s) {
    s.Field("shape", &SpriteRenderer::shape);
    s.Field("size", &SpriteRenderer::size);
    s.Field("pivot", &SpriteRenderer::pivot);
    s.Field("sprite", &SpriteRenderer::sprite);
    s.Field("cornerRadius", &SpriteRenderer::cornerRadius);
    s.Field("flipX", &SpriteRenderer::flipX);
    s.Field("flipY", &SpriteRenderer::flipY);
    s.Field("blend", &SpriteRenderer::blend);
    DescribeRenderer(s);
}

bool SpriteRenderer::WorldBounds(Vec2& min, Vec2& max) const {
    const Mat4 m = transform().localToWorld();
    const Vec2 lo = -pivot * size, hi = lo + size;
    min = Vec2(1e30f);
    max = Vec2(-1e30f);
    // Under rotation any corner can be the extreme one, so the box is grown over all four.
    for (float x : {lo.x, hi.x})
        for (float y : {lo.y, hi.y}) {
            Vec2 w = Vec2(m * Vec4(x, y, 0, 1));
            min = glm::min(min, w);
            max = glm::max(max, w);
        }
    return true;
}

void SpriteRenderer::Prepare(RenderContext& ctx) {
    // The other shapes ignore sprite when drawn, so there is nothing to ready for them.
    if (shape == Shape::Rectangle) ReadyStretched(ctx, sprite.ptr, blend, color, color);
}

void SpriteRenderer::Draw(RenderContext& ctx) {
    if (color.a <= 0) return;
    const Affine2 f = ctx.LocalToScreen(transform().localToWorld());
    const Vec2 lo = -pivot * size, hi = lo + size;
    const Rgba8 c = Rgba8::From(color);
    switch (shape) {
        case Shape::Rectangle: {
            // A flip swaps the texture coordinates of opposite edges; the geometry stays put, so
            // WorldBounds needs no flip handling.
            Vec2 tl(flipX ? 1.0f : 0.0f, flipY ? 1.0f : 0.0f), br(flipX ? 0.0f : 1.0f, flipY ? 0.0f : 1.0f);
            ShapeDrawer::Rect(ctx.list, f, lo, hi, sprite.ptr, tl, br, c, blend);
            break;
        }
        case Shape::Ellipse: ShapeDrawer::Ellipse(ctx.list, f, lo, hi, c, blend); break;
        case Shape::RoundedRectangle: ShapeDrawer::RoundedRect(ctx.list, f, lo, hi, cornerRadius, c, blend); break;
        case Shape::Triangle: ShapeDrawer::Triangle(ctx.list, f, lo, hi, c, blend); break;
    }
}

}  // namespace engine
