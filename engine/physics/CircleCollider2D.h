#pragma once
// A circle; under a non-uniform scale it keeps round, with the larger scale.

#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
public:
    /// Radius in local units, centred on `offset`.
    Live<float> radius{fieldsChanged_, 0.5f};

    /// See Collider2D.
    using Collider2D::BuildShapes;
    bool BuildShapes(const Affine2D& toBody, ShapeList& out, std::string& error) const override;
    void AppendShapeKey(std::vector<float>& key) const override;
    /// The data fields: isTrigger, offset, friction, bounciness and the ones above.
    static void Describe(Schema<CircleCollider2D>& s);
};

}  // namespace engine
