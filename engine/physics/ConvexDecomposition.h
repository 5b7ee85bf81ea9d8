#pragma once
// Splits a simple polygon outline into convex pieces of at most `maxVertices` corners (Box2D allows 8),
// by ear clipping and then merging neighbouring triangles while the union stays convex.

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// Twice the signed area: positive for a counter-clockwise outline.
float SignedArea2(const std::vector<Vec2>& outline);

/// Convex pieces, each counter-clockwise, covering `outline` (either winding). Near-duplicate and
/// collinear corners are dropped first. Returns an empty list with `error` set when the outline has
/// fewer than 3 usable corners, no area, or crosses itself.
std::vector<std::vector<Vec2>> DecomposeConvex(const std::vector<Vec2>& outline, int maxVertices, std::string& error);

}  // namespace engine
