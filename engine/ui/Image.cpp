/*
 * Draws one of four shapes into the rectangle it is given, in the tinted colour, after cutting the
 * width to the fill share.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/render/ShapeDrawer.h"

namespace engine {

void Image::Describe(Schema<Image>& s) {
    s.Field("shape", &Image::shape);
    s.Field("sprite", &Image::sprite);
    s.Field("cornerRadius", &Image::cornerRadius);
    s.Field("fillAmount", &Image::fillAmount);
    DescribeGraphic(s);
}

void Image::DrawUi(RenderContext& ctx, const Affine2& f, const Vec2& lo, const Vec2& hiIn, float) {
    const Color c = drawColor();
    if (c.a <= 0) return;
    Vec2 hi = hiIn;
    const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fill <= 0) return;
    // With lo.x 10, hiIn.x 110 and fillAmount 0.25 the right edge lands at 35.
    hi.x = lo.x + (hiIn.x - lo.x) * fill;
    const Rgba8 rgba = Rgba8::From(c);
    switch (shape) {
        // The texture range ends at fill too, so a part-filled picture is cropped, not squeezed.
        case Shape::Rectangle: ShapeDrawer::Rect(ctx.list, f, lo, hi, sprite.ptr, {0, 0}, {fill, 1}, rgba, BlendMode::Alpha); break;
        case Shape::Ellipse: ShapeDrawer::Ellipse(ctx.list, f, lo, hi, rgba, BlendMode::Alpha); break;
        case Shape::RoundedRectangle: ShapeDrawer::RoundedRect(ctx.list, f, lo, hi, cornerRadius, rgba, BlendMode::Alpha); break;
        case Shape::Triangle: ShapeDrawer::Triangle(ctx.list, f, lo, hi, rgba, BlendMode::Alpha); break;
    }
}

}  // namespace engine
