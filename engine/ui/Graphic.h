#pragma once
// Base of UI elements that draw (Image, Text, Switch). Under a Canvas a graphic is drawn by the canvas
// in hierarchy order, inside its RectTransform; elsewhere only Text draws, in the world. A graphic is a
// Renderer, so hiding renderers (disabling them) hides UI too.
//
// Data (every graphic): color (white), raycastTarget (whether touches hit it).

#include "engine/render/Renderer.h"

namespace engine {

class Canvas;

class Graphic : public Renderer {
public:
    /// Touches that land on this graphic go to the UI control above it (and no further).
    bool raycastTarget = true;

    void OnEnable() override;
    void OnDisable() override;

    /// Draws into the element's rectangle lo..hi, given in the element's own space mapped by toScreen.
    /// `canvasScale` is screen pixels per canvas unit.
    virtual void DrawUi(RenderContext& context, const Affine2& toScreen, const Vec2& lo, const Vec2& hi, float canvasScale) = 0;
    /// World-space drawing (only Text does it).
    void Draw(RenderContext&) override {}

    /// Multiplier set by a Button for its pressed/disabled look; not data.
    void SetTint(const Color& tint) { tint_ = tint; }
    const Color& tint() const { return tint_; }
    /// color * tint: what is drawn.
    Color drawColor() const;

    /// The canvas this graphic was under when it was enabled (nullptr in the world).
    Canvas* canvas() const { return canvas_; }

protected:
    template <class C> static void DescribeGraphic(Schema<C>& s) {
        s.Field("raycastTarget", &Graphic::raycastTarget);
        DescribeRenderer(s);
    }
    /// True when the graphic draws in the world (no canvas above it).
    bool inWorld() const { return canvas_ == nullptr; }

private:
    Color tint_ = Color::White();
    Canvas* canvas_ = nullptr;
};

}  // namespace engine
