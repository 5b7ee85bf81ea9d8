/*
 * Makes one circle centred where toBody puts the offset, with the radius stretched by the longer
 * column: a scale of (2, 3) turns radius 0.5 into 1.5.
 */
#include "engine/physics/CircleCollider2D.h"

#include <fmt/format.h>

namespace engine {

bool CircleCollider2D::BuildShapes(const Affine2D& toBody, ShapeList& out, std::string& error) const {
    const size_t first = out.size();
    // Negated so that a NaN radius is refused as well.
    if (!(radius > 0)) {
        error = fmt::format("radius must be positive, got {}", radius.get());
        return false;
    }
    ColliderShape& s = out.Add(ColliderShape::Kind::Circle);
    s.points.push_back(toBody.Apply(offset.get()));
    s.radius = radius * toBody.MaxScale();
    return WithinReach(out, first, error);
}

void CircleCollider2D::AppendShapeKey(std::vector<float>& key) const { key.push_back(radius); }

void CircleCollider2D::Describe(Schema<CircleCollider2D>& s) {
    DescribeCommon(s);
    s.Field("radius", &CircleCollider2D::radius);
}

}  // namespace engine
