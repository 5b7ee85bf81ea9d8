/*
 * Cuts a polygon into triangles by ear clipping. Triangulate first drops repeated points, rejects
 * crossing edges and empty areas, and turns the outline counter-clockwise, which the corner tests
 * depend on. It then removes one corner at a time from a list of indices until three are left, so
 * the caller's points are not changed.
 */
#include "engine/render/Triangulator.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Twice the signed area of triangle o, a, b: positive when b lies left of the line from o to a.
// For (0,0), (1,0), (0,1) it is 1.
float Cross(const Vec2& o, const Vec2& a, const Vec2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// True when p lies inside or on triangle abc (counter-clockwise).
bool InTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c, float eps) {
    return Cross(a, b, p) >= -eps && Cross(b, c, p) >= -eps && Cross(c, a, p) >= -eps;
}

// The signs are compared strictly, so edges that merely touch or lie on one line do not count as
// crossing.
bool SegmentsCross(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
    float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

}  // namespace

// Shoelace sum over each edge, the last one wrapping to the first point. The counter-clockwise
// unit square gives 2, an empty outline 0.
float Triangulator::SignedArea2(std::span<const Vec2> p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % n];
        a += u.x * v.y - v.x * u.y;
    }
    return a;
}

bool Triangulator::Triangulate(std::span<const Vec2> outline, std::vector<int>& triangles, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    // Working list of indices without consecutive duplicates; kept between calls, so a mesh built
    // mid-ride needs no heap block for it once an outline as long has been cut.
    thread_local std::vector<int> idx;
    idx.clear();
    idx.reserve(outline.size());
    for (size_t i = 0; i < outline.size(); ++i) {
        // Compares with the last point kept, not the previous input point, so a run of near-equal
        // points shrinks to its first.
        if (!idx.empty() && glm::length(outline[i] - outline[idx.back()]) < 1e-6f) continue;
        idx.push_back(static_cast<int>(i));
    }
    while (idx.size() > 1 && glm::length(outline[idx.front()] - outline[idx.back()]) < 1e-6f) idx.pop_back();
    if (idx.size() < 3) return fail("an outline needs at least three distinct points");

    // Edges of a simple polygon never cross; check once so a bow-tie fails loudly instead of
    // producing overlapping triangles.
    const size_t n0 = idx.size();
    for (size_t i = 0; i < n0; ++i)
        for (size_t j = i + 2; j < n0; ++j) {
            // The first and last edges share a corner, so they are neighbours like the pairs
            // skipped by starting at i + 2.
            if (i == 0 && j == n0 - 1) continue;
            if (SegmentsCross(outline[idx[i]], outline[idx[(i + 1) % n0]], outline[idx[j]], outline[idx[(j + 1) % n0]]))
                return fail("the outline crosses itself");
        }

    float area = 0;
    for (size_t i = 0; i < idx.size(); ++i) {
        const Vec2& u = outline[idx[i]];
        const Vec2& v = outline[idx[(i + 1) % idx.size()]];
        area += u.x * v.y - v.x * u.y;
    }
    float scale = 0;
    for (int i : idx) scale = std::max({scale, std::abs(outline[i].x), std::abs(outline[i].y)});
    // Cross products grow with the square of the coordinates, so the tolerance does too: a largest
    // coordinate of 100 gives 0.001, and anything up to 1 gives 1e-7.
    const float eps = 1e-7f * std::max(1.0f, scale * scale);
    if (std::abs(area) <= eps) return fail("the outline encloses no area");
    // From here on a positive turn means a convex corner.
    if (area < 0) std::reverse(idx.begin(), idx.end());

    // Remembers where this call's triples begin, so a failure removes those and keeps what the
    // caller already had.
    const size_t start = triangles.size();
    size_t guard = 0;
    while (idx.size() > 3) {
        const size_t n = idx.size();
        bool clipped = false;
        for (size_t i = 0; i < n; ++i) {
            int ia = idx[(i + n - 1) % n], ib = idx[i], ic = idx[(i + 1) % n];
            const Vec2 &a = outline[ia], &b = outline[ib], &c = outline[ic];
            float turn = Cross(a, b, c);
            if (std::abs(turn) <= eps) {
                // Collinear (or spike) vertex: drop it, it adds no area.
                idx.erase(idx.begin() + static_cast<long>(i));
                clipped = true;
                break;
            }
            if (turn < 0) continue;  // reflex
            bool empty = true;
            for (size_t k = 0; k < n && empty; ++k) {
                int ik = idx[k];
                if (ik == ia || ik == ib || ik == ic) continue;
                const Vec2& p = outline[ik];
                // A different index at the same position as a corner must not block the ear, as
                // happens where the outline touches itself.
                if (p == a || p == b || p == c) continue;
                if (InTriangle(p, a, b, c, eps)) empty = false;
            }
            if (!empty) continue;
            triangles.insert(triangles.end(), {ia, ib, ic});
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        // A full pass without a cut would repeat forever, so it ends in failure.
        if (!clipped || ++guard > outline.size() * outline.size() + 8) {
            triangles.resize(start);
            return fail("the outline could not be cut into triangles (does it touch itself?)");
        }
    }
    // The last three points may be collinear after earlier cuts; a flat triangle is left out.
    if (std::abs(Cross(outline[idx[0]], outline[idx[1]], outline[idx[2]])) > eps)
        triangles.insert(triangles.end(), {idx[0], idx[1], idx[2]});
    return true;
}

}  // namespace engine
