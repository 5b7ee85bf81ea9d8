#pragma once
// An axis-aligned (in the object's frame) rectangle.

#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
public:
    /// Width and height in local units, centred on `offset`.
    Live<Vec2> size{fieldsChanged_, Vec2(1, 1)};

    /// See Collider2D.
    using Collider2D::BuildShapes;
    bool BuildShapes(const Affine2D& toBody, ShapeList& out, std::string& error) const override;
    void AppendShapeKey(std::vector<float>& key) const override;
    /// The data fields: isTrigger, offset, friction, bounciness and the ones above.
    static void Describe(Schema<BoxCollider2D>& s);
};

}  // namespace engine
