#pragma once
// Splits a simple polygon outline into convex pieces of at most `maxVertices` corners (Box2D allows 8),
// by ear clipping and then merging neighbouring triangles while the union stays convex.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// Twice the signed area: positive for a counter-clockwise outline.
float SignedArea2(std::span<const Vec2> outline);

/// The pieces of one split, and the working storage that made them. Splitting again into the same
/// object reuses its lists, so once it has held an outline as large, a split takes no heap blocks
/// (a collider switched on and off in play builds its pieces again).
class ConvexPieces {
public:
    size_t size() const { return pieces_.size(); }
    bool empty() const { return pieces_.empty(); }
    /// The corners of piece `i`, counter-clockwise (valid until the next split).
    std::span<const Vec2> operator[](size_t i) const {
        return {points_.data() + pieces_[i].first, pieces_[i].count};
    }

private:
    friend bool DecomposeConvex(std::span<const Vec2>, int, ConvexPieces&, std::string&);
    friend struct PieceBuilder;
    struct Range {
        uint32_t first = 0, count = 0;
    };
    std::vector<Vec2> pts_;      // the outline cleaned, counter-clockwise
    std::vector<int> idx_;       // corners not yet clipped off
    std::vector<int> corners_;   // corner indices of the pieces, each piece a run of them
    std::vector<Range> runs_;    // the pieces as runs in corners_
    std::vector<int> merged_;    // a merge being tried
    std::vector<Vec2> points_;   // the result: each piece's corners, one after another
    std::vector<Range> pieces_;  // the result: runs in points_
};

/// Convex pieces, each counter-clockwise, covering `outline` (either winding), into `out`. Near-duplicate
/// and collinear corners are dropped first. Returns false with `out` empty and `error` set when the
/// outline has fewer than 3 usable corners, no area, or crosses itself.
bool DecomposeConvex(std::span<const Vec2> outline, int maxVertices, ConvexPieces& out, std::string& error);

/// The same as lists of their own, for tools and checks that keep the pieces (empty on failure).
std::vector<std::vector<Vec2>> DecomposeConvex(std::span<const Vec2> outline, int maxVertices, std::string& error);

}  // namespace engine
