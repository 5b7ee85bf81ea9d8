#pragma once
// Triangulation of simple polygons (convex or concave, either winding) by ear clipping.

#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Triangulator {
public:
    /// Appends index triples into `outline` (counter-clockwise, whatever the outline's winding) to
    /// `triangles`. Consecutive duplicate points and collinear points are allowed. Returns false and
    /// sets `error` when the outline has fewer than three distinct points, no area, or crosses itself.
    static bool Triangulate(std::span<const Vec2> outline, std::vector<int>& triangles, std::string* error = nullptr);
    /// Twice the signed area: positive for counter-clockwise outlines.
    static float SignedArea2(std::span<const Vec2> outline);
};

}  // namespace engine
