#pragma once
// A closed outline, convex or not (concave outlines are split into convex pieces), either winding.

#include "engine/physics/Collider2D.h"

namespace engine {

class PolygonCollider2D final : public Collider2D {
public:
    /// Outline corners in local units (offset added), at least 3, not crossing itself.
    Live<std::vector<Vec2>> points{fieldsChanged_, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}};

    /// See Collider2D.
    using Collider2D::BuildShapes;
    bool BuildShapes(const Affine2D& toBody, ShapeList& out, std::string& error) const override;
    void AppendShapeKey(std::vector<float>& key) const override;
    /// The data fields: isTrigger, offset, friction, bounciness and the ones above.
    static void Describe(Schema<PolygonCollider2D>& s);
};

}  // namespace engine
