#pragma once
// A line of segments through `points`: tracks, walls, outlines. Solid from both faces, or - for smooth
// tracks without snags at the joints - from one face only:
//   Both     separate two-sided segments (open or, with `loop`, closed)
//   Above    one-sided open chain, solid on its local +y side (whichever way the points run)
//   Below    one-sided open chain, solid on its local -y side
//   Outside  one-sided closed loop, solid from outside (whichever way it is wound)
//   Inside   one-sided closed loop, solid from inside
// The winding is fixed up when the shape is built, so data cannot make a track that everything falls
// through; a combination that cannot be built (Above with a loop, a vertical Above chain) is reported.

#include "engine/physics/Collider2D.h"

namespace engine {

class EdgeCollider2D final : public Collider2D {
public:
    /// Which faces collide (see the top of this file).
    enum class SolidSide { Both, Above, Below, Outside, Inside };

    /// Vertices in local units (offset added), at least 2 (3 for a loop).
    Live<std::vector<Vec2>> points{fieldsChanged_, {{-0.5f, 0}, {0.5f, 0}}};
    /// Joins the last point back to the first.
    Live<bool> loop{fieldsChanged_, false};
    /// Which faces collide; see above.
    Live<SolidSide> solidSide{fieldsChanged_, SolidSide::Both};

    /// See Collider2D.
    using Collider2D::BuildShapes;
    bool BuildShapes(const Affine2D& toBody, ShapeList& out, std::string& error) const override;
    void AppendShapeKey(std::vector<float>& key) const override;
    /// The data fields: isTrigger, offset, friction, bounciness and the ones above.
    static void Describe(Schema<EdgeCollider2D>& s);
};

template <> struct EnumNames<EdgeCollider2D::SolidSide> {
    static constexpr const char* names[] = {"Both", "Above", "Below", "Outside", "Inside"};
};

}  // namespace engine
