#pragma once
// A polyline with a width and a colour running from startColor to endColor along its length.
//
// Data: positions ([x, y, z] list), useWorldSpace (true; otherwise positions are local to the object),
// startWidth and endWidth (0.1 world units), startColor and endColor (white), loop (false), plus
// sortingOrder and color (multiplies both end colours).

#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
public:
    /// Points of the line, world units (local to the object unless useWorldSpace).
    std::vector<Vec3> positions;
    /// Positions are world positions; otherwise they move with the object.
    bool useWorldSpace = true;
    /// Width in world units at the first point.
    float startWidth = 0.1f;
    /// Width in world units at the last point.
    float endWidth = 0.1f;
    /// Colour at the first point (times color).
    Color startColor = Color::White();
    /// Colour at the last point (times color).
    Color endColor = Color::White();
    /// Joins the last point back to the first.
    bool loop = false;

    /// Describes the data fields above and the renderer fields (scene JSON).
    static void Describe(Schema<LineRenderer>& s);

    int positionCount() const { return static_cast<int>(positions.size()); }
    /// Resizes the point list (new points at the origin).
    void SetPositionCount(int n);
    /// Sets point `i` (0 <= i < positionCount).
    void SetPosition(int i, const Vec3& p);
    Vec3 GetPosition(int i) const { return positions[static_cast<size_t>(i)]; }

    void Draw(RenderContext& context) override;
    bool WorldBounds(Vec2& min, Vec2& max) const override;
};

}  // namespace engine
