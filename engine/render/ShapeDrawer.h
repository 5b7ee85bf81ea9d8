#pragma once
// Flat shapes drawn through an affine map from a local plane (y up) to screen pixels: rectangles,
// ellipses, rounded rectangles and triangles. Shared by sprites (world) and UI images (canvas).
// Everything is made of rectangles where possible, because the software renderer blits those fast.

#include "engine/render/DrawList.h"
#include "engine/render/RenderContext.h"

namespace engine {

class Texture;

class ShapeDrawer {
public:
    /// Rectangle lo..hi in local units with `texture` (nullptr: plain colour); uvTopLeft is the texture
    /// coordinate at (lo.x, hi.y), uvBottomRight at (hi.x, lo.y). Repeating textures may use uvs past 1.
    static void Rect(DrawList& list, const Affine2& toScreen, const Vec2& lo, const Vec2& hi, const Texture* texture,
                     const Vec2& uvTopLeft, const Vec2& uvBottomRight, Rgba8 color, BlendMode blend);
    /// Ellipse filling lo..hi, with an anti-aliased edge.
    static void Ellipse(DrawList& list, const Affine2& toScreen, const Vec2& lo, const Vec2& hi, Rgba8 color, BlendMode blend);
    /// Rectangle with corners rounded by `radius` local units (clamped to half the shorter side).
    static void RoundedRect(DrawList& list, const Affine2& toScreen, const Vec2& lo, const Vec2& hi, float radius, Rgba8 color,
                            BlendMode blend);
    /// Triangle with its apex at the top centre of lo..hi.
    static void Triangle(DrawList& list, const Affine2& toScreen, const Vec2& lo, const Vec2& hi, Rgba8 color, BlendMode blend);
};

}  // namespace engine
