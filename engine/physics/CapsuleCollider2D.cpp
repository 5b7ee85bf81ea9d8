/*
 * Builds a capsule from a circle at each end and a rectangle between them, or from a single circle
 * when it is no longer than it is wide. The lengths of toBody's columns go into the size and
 * offset first, and the map that is left then places the parts.
 */
#include "engine/physics/CapsuleCollider2D.h"

#include <fmt/format.h>

#include "engine/physics/ConvexDecomposition.h"

namespace engine {

bool CapsuleCollider2D::BuildShapes(const Affine2D& toBody, ShapeList& out, std::string& error) const {
    const size_t first = out.size();
    const Vec2 size = this->size, offset = this->offset;
    if (!(size.x > 0 && size.y > 0)) {
        error = fmt::format("size must be positive, got ({}, {})", size.x, size.y);
        return false;
    }
    // Work in scaled local units, so the ends stay round under a non-uniform scale, then map with
    // the rotation and translation that remain.
    const float sx = glm::length(toBody.x), sy = glm::length(toBody.y);
    // The columns are divided by these lengths below, so a zero length, or NaN, has to stop here.
    if (!(sx > 0 && sy > 0)) {
        error = "the object's scale is 0";
        return false;
    }
    Affine2D rigid{toBody.x / sx, toBody.y / sy, toBody.t};
    const Vec2 sz = size * Vec2(sx, sy);
    const Vec2 centre = offset * Vec2(sx, sy);
    const bool vertical = direction == Direction::Vertical;
    const float r = (vertical ? sz.x : sz.y) * 0.5f;
    // The default size (0.5, 1), standing at scale 1, gives r = 0.25 and half = 0.5 - 0.25 = 0.25.
    // A capsule wider than it is long along its axis would come out negative; the clamp to 0 makes
    // it one circle of radius r.
    const float half = std::max(0.0f, (vertical ? sz.y : sz.x) * 0.5f - r);  // centre to an end's centre
    const Vec2 axis = vertical ? Vec2(0, 1) : Vec2(1, 0);
    const Vec2 side = vertical ? Vec2(1, 0) : Vec2(0, 1);

    for (float sign : {-1.0f, 1.0f}) {
        ColliderShape& end = out.Add(ColliderShape::Kind::Circle);
        end.points.push_back(rigid.Apply(centre + axis * (half * sign)));
        end.radius = r;
        if (half <= 0) break;  // as wide as long: one circle
    }
    if (half > 0) {
        ColliderShape& body = out.Add(ColliderShape::Kind::Polygon);
        const Vec2 a = axis * half, b = side * r;
        body.points.assign({rigid.Apply(centre - a - b), rigid.Apply(centre - a + b), rigid.Apply(centre + a + b),
                            rigid.Apply(centre + a - b)});
        // The corners above run clockwise or counter-clockwise depending on the direction and on
        // mirroring, so the winding is measured, not assumed.
        if (SignedArea2(body.points) < 0) std::swap(body.points[1], body.points[3]);
    }
    return WithinReach(out, first, error);
}

void CapsuleCollider2D::AppendShapeKey(std::vector<float>& key) const {
    key.push_back(size->x);
    key.push_back(size->y);
    // The same size makes a different shape in the other direction, so the direction belongs in
    // the key.
    key.push_back(static_cast<float>(direction.get()));
}

void CapsuleCollider2D::Describe(Schema<CapsuleCollider2D>& s) {
    DescribeCommon(s);
    s.Field("size", &CapsuleCollider2D::size);
    s.Field("direction", &CapsuleCollider2D::direction);
}

}  // namespace engine
