/*
 * Maps the outline into the body's space, splits it into convex pieces and hands each on as a
 * polygon shape. The key lists the same points, so an edited corner leads to a rebuild.
 */
#include "engine/physics/PolygonCollider2D.h"

#include <algorithm>

#include "engine/physics/ConvexDecomposition.h"

namespace engine {

namespace {
constexpr int kMaxPolygonCorners = 8;  // Box2D's limit per convex piece
}

bool PolygonCollider2D::BuildShapes(const Affine2D& toBody, ShapeList& out, std::string& error) const {
    // `out` may already hold shapes; only those added from here on are checked at the end.
    const size_t first = out.size();
    if (!PointCountWithinReach(points.size(), error)) return false;
    ShapeList::Scratch& s = out.scratch();
    s.outline.clear();
    // The offset is added before the map, so it turns and scales with the object.
    for (Vec2 p : points) s.outline.push_back(toBody.Apply(p + offset.get()));
    if (!DecomposeConvex(s.outline, kMaxPolygonCorners, s.pieces, error)) return false;
    for (size_t i = 0; i < s.pieces.size(); ++i) {
        const std::span<const Vec2> piece = s.pieces[i];
        out.Add(ColliderShape::Kind::Polygon).points.assign(piece.begin(), piece.end());
    }
    return WithinReach(out, first, error);
}

void PolygonCollider2D::AppendShapeKey(std::vector<float>& key) const {
    key.push_back(static_cast<float>(points.size()));
    // A bulk copy, as tracks have hundreds of points.
    static_assert(sizeof(Vec2) == 2 * sizeof(float));
    // front() must not be called on an empty list. Four points add 9 floats in all: the count and
    // 8 coordinates.
    if (!points.empty()) {
        const float* first = &points.front().x;
        key.insert(key.end(), first, first + 2 * points.size());
    }
}

void PolygonCollider2D::Describe(Schema<PolygonCollider2D>& s) {
    DescribeCommon(s);
    s.Field("points", &PolygonCollider2D::points);
}

}  // namespace engine
