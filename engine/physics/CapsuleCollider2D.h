#pragma once
// A capsule: a rectangle with round ends, standing up (Vertical) or lying (Horizontal).

#include "engine/physics/Collider2D.h"

namespace engine {

class CapsuleCollider2D final : public Collider2D {
public:
    /// Vertical: round ends at the top and bottom; Horizontal: at the left and right.
    enum class Direction { Vertical, Horizontal };

    /// Overall width and height in local units, round ends included, centred on `offset`.
    Live<Vec2> size{fieldsChanged_, Vec2(0.5f, 1)};
    /// Which way the round ends point.
    Live<Direction> direction{fieldsChanged_, Direction::Vertical};

    /// See Collider2D.
    using Collider2D::BuildShapes;
    bool BuildShapes(const Affine2D& toBody, ShapeList& out, std::string& error) const override;
    void AppendShapeKey(std::vector<float>& key) const override;
    /// The data fields: isTrigger, offset, friction, bounciness and the ones above.
    static void Describe(Schema<CapsuleCollider2D>& s);
};

template <> struct EnumNames<CapsuleCollider2D::Direction> {
    static constexpr const char* names[] = {"Vertical", "Horizontal"};
};

}  // namespace engine
