#pragma once
// A UI picture: a filled rectangle, rounded rectangle or ellipse in its colour, optionally textured.
//
// Data: shape ("Rectangle"), sprite (texture name; rectangles only), cornerRadius (12 canvas units),
// fillAmount (1: the share of the width drawn, from the left), plus color and raycastTarget.

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Texture;

class Image : public Graphic {
public:
    /// The same shapes as sprites.
    using Shape = SpriteRenderer::Shape;

    /// What is drawn in the rectangle.
    Shape shape = Shape::Rectangle;
    /// Image on a rectangle (plain colour when empty).
    Asset<Texture> sprite;
    /// Rounded rectangles: corner radius in canvas units.
    float cornerRadius = 12;
    /// Share of the width drawn, from the left (0..1), for bars.
    float fillAmount = 1;

    /// Describes the data fields above and the graphic fields (scene JSON).
    static void Describe(Schema<Image>& s);
    /// Draws the shape into the element's rectangle.
    void DrawUi(RenderContext& context, const Affine2& toScreen, const Vec2& lo, const Vec2& hi, float canvasScale) override;
};

}  // namespace engine
