/*
 * Turns a list of points into one edge or chain shape for a body, and into a flat run of floats
 * that stands for the same data. Building works on a copy in local units, settles the solid side
 * there by reversing the order of the points where needed, and maps them to the body last. Since a
 * mirroring transform swaps left and right, the sign of its determinant enters both one-sided
 * cases. Failures return false with the reason in `error`.
 */
#include "engine/physics/EdgeCollider2D.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/physics/ConvexDecomposition.h"

namespace engine {

bool EdgeCollider2D::BuildShapes(const Affine2D& toBody, ShapeList& out, std::string& error) const {
    const size_t first = out.size();
    if (!PointCountWithinReach(points.size(), error)) return false;
    const size_t needed = loop ? 3 : 2;
    if (points.size() < needed) {
        error = fmt::format("{} needs at least {} points, got {}", loop ? "a loop" : "an edge", needed, points.size());
        return false;
    }
    ColliderShape& s = out.Add(ColliderShape::Kind::Edges);
    s.loop = loop;
    std::vector<Vec2>& local = s.points;  // in local units first, mapped to the body at the end
    local.reserve(points.size());
    for (Vec2 p : points) local.push_back(p + offset.get());

    switch (solidSide) {
        case SolidSide::Both:
            s.kind = ColliderShape::Kind::Edges;
            break;
        case SolidSide::Above:
        case SolidSide::Below: {
            if (loop) {
                error = fmt::format("solidSide {} is for an open track; a loop takes Outside or Inside",
                                    solidSide == SolidSide::Above ? "Above" : "Below");
                return false;
            }
            const float dx = local.back().x - local.front().x;
            float extent = 0;
            for (Vec2 p : local) extent = std::max(extent, std::fabs(p.x - local.front().x));
            // The tolerance grows with the track's width and is at least 0.0001: a track 200 wide
            // needs its ends more than 0.02 apart in x. Closer than that, the sign of dx says too
            // little about the direction.
            if (std::fabs(dx) <= 1e-4f * std::max(extent, 1.0f)) {
                error = "cannot tell which side is up: the first and last points have the same x; "
                        "use Both, or a loop with Outside or Inside";
                return false;
            }
            // One-sided segments are solid on the right of their direction of travel, so a track
            // solid from above must run towards -x (towards +x once mirrored by a negative scale).
            const bool wantTowardsNegativeX = (solidSide == SolidSide::Above) != (toBody.Det() < 0);
            // With the default points dx is 0.5 - (-0.5) = 1. Above on an unmirrored body wants dx
            // < 0, so the order is reversed; Below keeps it.
            if ((dx < 0) != wantTowardsNegativeX) std::reverse(local.begin(), local.end());
            s.kind = ColliderShape::Kind::Chain;
            break;
        }
        case SolidSide::Outside:
        case SolidSide::Inside: {
            if (!loop) {
                error = fmt::format("solidSide {} needs loop set; an open track takes Above or Below",
                                    solidSide == SolidSide::Outside ? "Outside" : "Inside");
                return false;
            }
            // The area is measured before the mapping, so a mirroring transform, which turns a
            // counter-clockwise loop clockwise, is allowed for by flipping the sign.
            const float area = SignedArea2(local) * (toBody.Det() < 0 ? -1.0f : 1.0f);
            if (area == 0) {
                error = "the loop has no area, so it has no inside";
                return false;
            }
            // Counter-clockwise loops have their outside on the right of travel.
            if ((area > 0) != (solidSide == SolidSide::Outside)) std::reverse(local.begin(), local.end());
            s.kind = ColliderShape::Kind::Chain;
            break;
        }
    }
    for (Vec2& p : local) p = toBody.Apply(p);
    return WithinReach(out, first, error);
}

void EdgeCollider2D::AppendShapeKey(std::vector<float>& key) const {
    key.push_back(static_cast<float>(points.size()));
    // A bulk copy, as tracks have hundreds of points.
    static_assert(sizeof(Vec2) == 2 * sizeof(float));
    if (!points.empty()) {
        // Reads the points as one run x0, y0, x1, y1 and so on. Two points make a key part of 1 +
        // 4 + 2 = 7 floats.
        const float* first = &points.front().x;
        key.insert(key.end(), first, first + 2 * points.size());
    }
    key.push_back(loop ? 1.0f : 0.0f);
    key.push_back(static_cast<float>(solidSide.get()));
}

void EdgeCollider2D::Describe(Schema<EdgeCollider2D>& s) {
    DescribeCommon(s);
    s.Field("points", &EdgeCollider2D::points);
    s.Field("loop", &EdgeCollider2D::loop);
    s.Field("solidSide", &EdgeCollider2D::solidSide);
}

}  // namespace engine
