#pragma once
// A flat shape or image in the world: rectangle (optionally textured), ellipse, rounded rectangle or
// triangle, `size` world units large around `pivot`.
//
// Data: shape ("Rectangle"), size ([1, 1]), pivot ([0.5, 0.5]: share of the size, from the bottom-left),
// sprite (a texture name; rectangles only), cornerRadius (0.1, rounded rectangles), flipX, flipY,
// blend ("Alpha"), plus sortingOrder and color.

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace engine {

class Texture;

class SpriteRenderer : public Renderer {
public:
    /// What the sprite draws.
    enum class Shape { Rectangle, Ellipse, RoundedRectangle, Triangle };

    /// What is drawn.
    Shape shape = Shape::Rectangle;
    /// World units (before the object's scale).
    Vec2 size{1, 1};
    /// Point of the shape at the object's position, as a share of size from the bottom-left.
    Vec2 pivot{0.5f, 0.5f};
    /// Image on a rectangle (plain colour when empty).
    Asset<Texture> sprite;
    /// Rounded rectangles: corner radius in world units.
    float cornerRadius = 0.1f;
    /// Mirrors the image left to right (slow on the software renderer).
    bool flipX = false;
    /// Mirrors the image top to bottom (slow on the software renderer).
    bool flipY = false;
    /// How the sprite combines with the frame.
    BlendMode blend = BlendMode::Alpha;

    /// Describes the data fields above and the renderer fields (scene JSON).
    static void Describe(Schema<SpriteRenderer>& s);
    void Draw(RenderContext& context) override;
    /// Readies the device copies of its texture for the ways it is drawn.
    void Prepare(RenderContext& context) override;
    bool WorldBounds(Vec2& min, Vec2& max) const override;
};

}  // namespace engine

/// Names of SpriteRenderer::Shape values in data.
template <> struct engine::EnumNames<engine::SpriteRenderer::Shape> {
    static constexpr const char* names[] = {"Rectangle", "Ellipse", "RoundedRectangle", "Triangle"};
};
