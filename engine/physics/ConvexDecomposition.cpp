#include "engine/physics/ConvexDecomposition.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Corners closer than this (in the outline's units) count as one.
constexpr float kWeld = 1e-4f;

// Drops repeated corners and corners on a straight line between their neighbours.
std::vector<Vec2> Clean(const std::vector<Vec2>& in) {
    std::vector<Vec2> pts;
    for (Vec2 p : in)
        if (pts.empty() || glm::distance(pts.back(), p) > kWeld) pts.push_back(p);
    while (pts.size() > 1 && glm::distance(pts.front(), pts.back()) <= kWeld) pts.pop_back();
    bool changed = true;
    while (changed && pts.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < pts.size() && pts.size() >= 3; ++i) {
            const Vec2 a = pts[(i + pts.size() - 1) % pts.size()], b = pts[i], c = pts[(i + 1) % pts.size()];
            const float scale = glm::length(b - a) * glm::length(c - b);
            if (std::fabs(Cross(b - a, c - b)) <= 1e-6f * scale) {  // straight on, or a spike back
                pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                --i;
            }
        }
    }
    return pts;
}

bool SegmentsCross(Vec2 p1, Vec2 p2, Vec2 q1, Vec2 q2) {
    const float d1 = Cross(p2 - p1, q1 - p1), d2 = Cross(p2 - p1, q2 - p1);
    const float d3 = Cross(q2 - q1, p1 - q1), d4 = Cross(q2 - q1, p2 - q1);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool SelfIntersects(const std::vector<Vec2>& pts) {
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            if (SegmentsCross(pts[i], pts[(i + 1) % n], pts[j], pts[(j + 1) % n])) return true;
        }
    return false;
}

// Counter-clockwise and no reflex corner (straight corners allowed).
bool IsConvex(const std::vector<Vec2>& pts) {
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = pts[i], b = pts[(i + 1) % n], c = pts[(i + 2) % n];
        const float scale = glm::length(b - a) * glm::length(c - b);
        if (Cross(b - a, c - b) < -1e-6f * scale) return false;
    }
    return true;
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Inside or on the border of the counter-clockwise triangle abc.
    return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

using Piece = std::vector<int>;  // corner indices, counter-clockwise

bool Triangulate(const std::vector<Vec2>& pts, std::vector<Piece>& out) {
    std::vector<int> idx(pts.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
    while (idx.size() > 3) {
        const size_t n = idx.size();
        bool clipped = false;
        for (size_t i = 0; i < n; ++i) {
            const int ia = idx[(i + n - 1) % n], ib = idx[i], ic = idx[(i + 1) % n];
            const Vec2 a = pts[ia], b = pts[ib], c = pts[ic];
            if (Cross(b - a, c - b) <= 0) continue;  // reflex or straight: not an ear
            bool empty = true;
            for (int k : idx) {
                if (k == ia || k == ib || k == ic) continue;
                const Vec2 p = pts[k];
                if (p == a || p == b || p == c) continue;
                if (InTriangle(p, a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.push_back({ia, ib, ic});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) return false;
    }
    out.push_back(idx);
    return true;
}

// Removes corners of a convex piece that lie on the line through their neighbours.
Piece DropStraight(const std::vector<Vec2>& pts, Piece p) {
    for (size_t i = 0; i < p.size() && p.size() > 3;) {
        const Vec2 a = pts[p[(i + p.size() - 1) % p.size()]], b = pts[p[i]], c = pts[p[(i + 1) % p.size()]];
        const float scale = glm::length(b - a) * glm::length(c - b);
        if (std::fabs(Cross(b - a, c - b)) <= 1e-6f * scale)
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    return p;
}

// Joins two pieces across a shared edge (a->b in `p`, b->a in `q`) when the result stays convex
// and small enough.
bool TryMerge(const std::vector<Vec2>& pts, const Piece& p, const Piece& q, int maxVertices, Piece& merged) {
    for (size_t i = 0; i < p.size(); ++i) {
        const int a = p[i], b = p[(i + 1) % p.size()];
        for (size_t j = 0; j < q.size(); ++j) {
            if (q[j] != b || q[(j + 1) % q.size()] != a) continue;
            Piece m;
            for (size_t k = 0; k < p.size(); ++k) m.push_back(p[(i + 1 + k) % p.size()]);  // b ... a
            for (size_t k = 2; k < q.size(); ++k) m.push_back(q[(j + k) % q.size()]);      // after a, before b
            m = DropStraight(pts, m);
            std::vector<Vec2> poly;
            for (int k : m) poly.push_back(pts[k]);
            if (static_cast<int>(m.size()) > maxVertices || !IsConvex(poly)) return false;
            merged = std::move(m);
            return true;
        }
    }
    return false;
}

}  // namespace

float SignedArea2(const std::vector<Vec2>& outline) {
    float a = 0;
    for (size_t i = 0; i < outline.size(); ++i) a += Cross(outline[i], outline[(i + 1) % outline.size()]);
    return a;
}

std::vector<std::vector<Vec2>> DecomposeConvex(const std::vector<Vec2>& outline, int maxVertices, std::string& error) {
    maxVertices = std::max(maxVertices, 3);
    std::vector<Vec2> pts = Clean(outline);
    if (pts.size() < 3) {
        error = "an outline needs at least 3 distinct corners, got " + std::to_string(pts.size());
        return {};
    }
    if (SelfIntersects(pts)) {
        error = "the outline crosses itself";
        return {};
    }
    const float area = SignedArea2(pts);
    float extent = 0;
    for (Vec2 p : pts) extent = std::max({extent, std::fabs(p.x - pts[0].x), std::fabs(p.y - pts[0].y)});
    if (std::fabs(area) <= 1e-6f * extent * extent) {
        error = "the outline has no area";
        return {};
    }
    if (area < 0) std::reverse(pts.begin(), pts.end());

    std::vector<Piece> pieces;
    if (IsConvex(pts)) {
        // A fan of pieces sharing corner 0.
        const int n = static_cast<int>(pts.size());
        for (int start = 1; start < n - 1; start += maxVertices - 2) {
            Piece p{0};
            for (int k = start; k <= std::min(n - 1, start + maxVertices - 2); ++k) p.push_back(k);
            pieces.push_back(p);
        }
    } else {
        if (!Triangulate(pts, pieces)) {
            error = "the outline could not be split into convex pieces (does it touch itself?)";
            return {};
        }
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t i = 0; i < pieces.size() && !merged; ++i)
                for (size_t j = i + 1; j < pieces.size() && !merged; ++j) {
                    Piece m;
                    if (TryMerge(pts, pieces[i], pieces[j], maxVertices, m)) {
                        pieces[i] = std::move(m);
                        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
                        merged = true;
                    }
                }
        }
    }

    std::vector<std::vector<Vec2>> out;
    for (const Piece& p : pieces) {
        std::vector<Vec2> poly;
        for (int k : p) poly.push_back(pts[k]);
        out.push_back(std::move(poly));
    }
    return out;
}

}  // namespace engine
