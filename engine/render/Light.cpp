/*
 * Draws a light as one additive square of the glow texture, reaching range to each side of the
 * object's local origin. Prepare and Draw must agree on texture, blend mode and colour, so change
 * them together.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/render/ShapeDrawer.h"
#include "engine/render/TextureGenerator.h"

namespace engine {

void Light::Describe(Schema<Light>& s) {
    s.Field("range", &Light::range);
    s.Field("intensity", &Light::intensity);
    DescribeRenderer(s);
}

bool Light::WorldBounds(Vec2& min, Vec2& max) const {
    Vec3 p = transform().position();
    Vec3 sc = glm::abs(transform().lossyScale());
    // The larger axis scale serves both directions: range 3 at scale (2, 1) reaches 6 each way.
    float r = range * std::max(sc.x, sc.y);
    min = Vec2(p) - Vec2(r);
    max = Vec2(p) + Vec2(r);
    return true;
}

void Light::Prepare(RenderContext& ctx) {
    const Color c = LightColor();
    ReadyStretched(ctx, &TextureGenerator::Glow(), BlendMode::Additive, c, c);
}

// Colour times intensity, opaque: additive light adds this much at its centre.
Color Light::LightColor() const {
    // Alpha acts as a dimmer: intensity 2 with alpha 0.5 leaves the colour unchanged.
    const float k = intensity * color.a;
    return {std::min(1.0f, color.r * k), std::min(1.0f, color.g * k), std::min(1.0f, color.b * k), 1.0f};
}

void Light::Draw(RenderContext& ctx) {
    if (range <= 0 || intensity <= 0) return;
    const Color c = LightColor();
    const Affine2 f = ctx.LocalToScreen(transform().localToWorld());
    ShapeDrawer::Rect(ctx.list, f, Vec2(-range), Vec2(range), &TextureGenerator::Glow(), {0, 0}, {1, 1}, Rgba8::From(c),
                      BlendMode::Additive);
}

}  // namespace engine
