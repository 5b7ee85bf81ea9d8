#pragma once
// A light as an additive radial glow: brightest at the object's position, fading to nothing at `range`.
//
// Data: range (3 world units), intensity (1), plus sortingOrder and color.

#include "engine/render/Renderer.h"

namespace engine {

class Light : public Renderer {
public:
    /// Radius of the glow in world units (scaled by the object's scale).
    float range = 3;
    /// Multiplies the colour; values above 1 saturate towards white.
    float intensity = 1;

    /// Describes the data fields above and the renderer fields (scene JSON).
    static void Describe(Schema<Light>& s);
    void Draw(RenderContext& context) override;
    /// Colour times intensity, opaque.
    Color LightColor() const;
    /// Readies the device copies of its texture for the ways it is drawn.
    void Prepare(RenderContext& context) override;
    bool WorldBounds(Vec2& min, Vec2& max) const override;
};

}  // namespace engine
