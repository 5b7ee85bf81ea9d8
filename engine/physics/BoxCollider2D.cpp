/*
 * Turns the box's size and offset into one four-cornered polygon mapped by toBody, with the size
 * as its shape key.
 */
#include "engine/physics/BoxCollider2D.h"

#include <fmt/format.h>

#include "engine/physics/ConvexDecomposition.h"

namespace engine {

bool BoxCollider2D::BuildShapes(const Affine2D& toBody, ShapeList& out, std::string& error) const {
    const size_t first = out.size();
    const Vec2 size = this->size, offset = this->offset;
    // Written as a negated test so that a NaN size is refused too.
    if (!(size.x > 0 && size.y > 0)) {
        error = fmt::format("size must be positive, got ({}, {})", size.x, size.y);
        return false;
    }
    const Vec2 h = size * 0.5f;
    ColliderShape& s = out.Add(ColliderShape::Kind::Polygon);
    s.points.assign({toBody.Apply(offset + Vec2(-h.x, -h.y)), toBody.Apply(offset + Vec2(h.x, -h.y)),
                     toBody.Apply(offset + Vec2(h.x, h.y)), toBody.Apply(offset + Vec2(-h.x, h.y))});
    // Swapping corners 1 and 3 turns the order 0, 1, 2, 3 into 0, 3, 2, 1, which keeps the outline
    // and makes it counter-clockwise, as a Polygon must be.
    if (SignedArea2(s.points) < 0) std::swap(s.points[1], s.points[3]);  // a mirror reverses the winding
    return WithinReach(out, first, error);
}

void BoxCollider2D::AppendShapeKey(std::vector<float>& key) const {
    key.push_back(size->x);
    key.push_back(size->y);
}

void BoxCollider2D::Describe(Schema<BoxCollider2D>& s) {
    DescribeCommon(s);
    s.Field("size", &BoxCollider2D::size);
}

}  // namespace engine
