/*
 * Splits an outline into convex pieces of at most maxVertices corners (never fewer than 3
 * allowed). DecomposeConvex cleans the corners, refuses outlines that cross themselves or have no
 * area, and turns the rest counter-clockwise. A convex outline is cut into a fan; otherwise
 * PieceBuilder clips triangles and joins neighbours while the result stays convex. All working
 * lists live in the ConvexPieces passed in, and the runs hold indices into its pts_ until the last
 * loop copies the points out.
 */
#include "engine/physics/ConvexDecomposition.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Corners closer than this (in the outline's units) count as one.
constexpr float kWeld = 1e-4f;

template <class T> void EraseAt(std::vector<T>& v, size_t i) { v.erase(v.begin() + static_cast<std::ptrdiff_t>(i)); }

// Drops repeated corners and corners on a straight line between their neighbours; into `pts`.
void Clean(std::span<const Vec2> in, std::vector<Vec2>& pts) {
    pts.clear();
    // Compares with the last kept corner only; a final corner that repeats the first is dropped by
    // the loop after this one.
    for (Vec2 p : in)
        if (pts.empty() || glm::distance(pts.back(), p) > kWeld) pts.push_back(p);
    while (pts.size() > 1 && glm::distance(pts.front(), pts.back()) <= kWeld) pts.pop_back();
    // Removing a corner can put its neighbours on a straight line, so passes repeat until one
    // removes nothing.
    bool changed = true;
    while (changed && pts.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < pts.size() && pts.size() >= 3; ++i) {
            const Vec2 a = pts[(i + pts.size() - 1) % pts.size()], b = pts[i], c = pts[(i + 1) % pts.size()];
            // The cross product divided by both lengths is the sine of the turn, so the limit
            // below means the same angle for small and large outlines.
            const float scale = glm::length(b - a) * glm::length(c - b);
            if (std::fabs(Cross(b - a, c - b)) <= 1e-6f * scale) {  // straight on, or a spike back
                EraseAt(pts, i);
                changed = true;
                // The next corner has moved into slot i, so step back to look at it. At i = 0 the
                // unsigned index wraps round and ++i brings it back to 0.
                --i;
            }
        }
    }
}

// Each segment's ends must lie strictly on opposite sides of the other's line. Segments that only
// touch, or overlap along one line, do not count as crossing.
bool SegmentsCross(Vec2 p1, Vec2 p2, Vec2 q1, Vec2 q2) {
    const float d1 = Cross(p2 - p1, q1 - p1), d2 = Cross(p2 - p1, q2 - p1);
    const float d3 = Cross(q2 - q1, p1 - q1), d4 = Cross(q2 - q1, p2 - q1);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Tests each pair of edges that share no corner, so the work grows with the square of the corner
// count.
bool SelfIntersects(const std::vector<Vec2>& pts) {
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            if (SegmentsCross(pts[i], pts[(i + 1) % n], pts[j], pts[(j + 1) % n])) return true;
        }
    return false;
}

// The corners pts[corners[0]], pts[corners[1]], ... run counter-clockwise with no reflex corner
// (straight corners allowed). With no list, the corners are pts itself.
bool IsConvex(const std::vector<Vec2>& pts, const int* corners, size_t n) {
    auto at = [&](size_t k) { return corners ? pts[static_cast<size_t>(corners[k % n])] : pts[k % n]; };
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = at(i), b = at(i + 1), c = at(i + 2);
        const float scale = glm::length(b - a) * glm::length(c - b);
        if (Cross(b - a, c - b) < -1e-6f * scale) return false;
    }
    return true;
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Inside or on the border of the counter-clockwise triangle abc.
    return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

}  // namespace

// The pieces are runs of corner indices (counter-clockwise) in one list; a merge writes its piece at
// the end of the list and leaves the two runs it joined unused until the next split.
struct PieceBuilder {
    ConvexPieces& s;
    std::vector<Vec2>& pts;

    // Records the range before the insert, while the end of corners_ is still where the run will
    // start. `first` must not point into corners_, because the insert may move its storage.
    void AddRun(const int* first, size_t count) {
        s.runs_.push_back({static_cast<uint32_t>(s.corners_.size()), static_cast<uint32_t>(count)});
        s.corners_.insert(s.corners_.end(), first, first + count);
    }
    const int* Corners(const ConvexPieces::Range& r) const { return s.corners_.data() + r.first; }

    // Clips ears: a corner whose triangle holds no other corner is cut off as a piece, until three
    // corners remain, so n corners give n - 2 triangles. pts must be counter-clockwise, since a
    // positive cross product is what marks a corner as convex. Returns false when a full pass
    // finds no ear, leaving the triangles cut so far in runs_.
    bool Triangulate() {
        std::vector<int>& idx = s.idx_;
        idx.resize(pts.size());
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
                    // Another corner at the same place, as where an outline touches itself, would
                    // count as on the border and block the ear.
                    if (p == a || p == b || p == c) continue;
                    if (InTriangle(p, a, b, c)) {
                        empty = false;
                        break;
                    }
                }
                if (!empty) continue;
                const int ear[3] = {ia, ib, ic};
                AddRun(ear, 3);
                EraseAt(idx, i);
                clipped = true;
                break;
            }
            if (!clipped) return false;
        }
        AddRun(idx.data(), idx.size());
        return true;
    }

    // Removes corners of the convex piece in `m` that lie on the line through their neighbours.
    void DropStraight(std::vector<int>& m) const {
        // i stays put after an erase, because the next corner has moved into its slot. Three
        // corners are always left, so the piece remains a polygon.
        for (size_t i = 0; i < m.size() && m.size() > 3;) {
            const Vec2 a = pts[m[(i + m.size() - 1) % m.size()]], b = pts[m[i]], c = pts[m[(i + 1) % m.size()]];
            const float scale = glm::length(b - a) * glm::length(c - b);
            if (std::fabs(Cross(b - a, c - b)) <= 1e-6f * scale)
                EraseAt(m, i);
            else
                ++i;
        }
    }

    // Joins pieces p and q across a shared edge (a->b in p, b->a in q) into merged_ when the result
    // stays convex and small enough.
    bool TryMerge(ConvexPieces::Range pr, ConvexPieces::Range qr, int maxVertices) {
        const int* p = Corners(pr);
        const int* q = Corners(qr);
        const size_t pn = pr.count, qn = qr.count;
        for (size_t i = 0; i < pn; ++i) {
            const int a = p[i], b = p[(i + 1) % pn];
            for (size_t j = 0; j < qn; ++j) {
                // Both pieces run counter-clockwise, so they pass along a shared edge in opposite
                // directions.
                if (q[j] != b || q[(j + 1) % qn] != a) continue;
                std::vector<int>& m = s.merged_;
                m.clear();
                // For p = {0, 1, 2} and q = {0, 2, 3} the shared edge has a = 2 and b = 0, found
                // at i = 2 and j = 0. p gives 0, 1, 2 and q adds 3, making {0, 1, 2, 3}.
                for (size_t k = 0; k < pn; ++k) m.push_back(p[(i + 1 + k) % pn]);  // b ... a
                for (size_t k = 2; k < qn; ++k) m.push_back(q[(j + k) % qn]);      // after a, before b
                DropStraight(m);
                // Straight corners are gone by now, so they do not count against the limit. The
                // first shared edge found decides; no other is tried.
                return static_cast<int>(m.size()) <= maxVertices && IsConvex(pts, m.data(), m.size());
            }
        }
        return false;
    }

    void MergeNeighbours(int maxVertices) {
        std::vector<ConvexPieces::Range>& runs = s.runs_;
        // The scan starts over after each merge, since the grown piece may now fit one that was
        // passed over. Each merge takes away a run, so the loop ends.
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t i = 0; i < runs.size() && !merged; ++i)
                for (size_t j = i + 1; j < runs.size() && !merged; ++j)
                    if (TryMerge(runs[i], runs[j], maxVertices)) {
                        const size_t first = s.corners_.size();
                        s.corners_.insert(s.corners_.end(), s.merged_.begin(), s.merged_.end());
                        runs[i] = {static_cast<uint32_t>(first), static_cast<uint32_t>(s.merged_.size())};
                        EraseAt(runs, j);
                        merged = true;
                    }
        }
    }
};

// Shoelace sum, twice the area: positive for counter-clockwise, negative for clockwise. The unit
// square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2; an empty outline gives 0.
float SignedArea2(std::span<const Vec2> outline) {
    float a = 0;
    for (size_t i = 0; i < outline.size(); ++i) a += Cross(outline[i], outline[(i + 1) % outline.size()]);
    return a;
}

bool DecomposeConvex(std::span<const Vec2> outline, int maxVertices, ConvexPieces& out, std::string& error) {
    // The fan below advances by maxVertices - 2, which would be 0 for a limit of 2 and never
    // finish.
    maxVertices = std::max(maxVertices, 3);
    out.points_.clear();
    out.pieces_.clear();
    out.corners_.clear();
    out.runs_.clear();
    std::vector<Vec2>& pts = out.pts_;
    Clean(outline, pts);
    if (pts.size() < 3) {
        error = "an outline needs at least 3 distinct corners, got " + std::to_string(pts.size());
        return false;
    }
    if (SelfIntersects(pts)) {
        error = "the outline crosses itself";
        return false;
    }
    const float area = SignedArea2(pts);
    float extent = 0;
    for (Vec2 p : pts) extent = std::max({extent, std::fabs(p.x - pts[0].x), std::fabs(p.y - pts[0].y)});
    // The limit scales with the square of the extent, as the area does, so an outline is refused
    // for being thin and not for being small.
    if (std::fabs(area) <= 1e-6f * extent * extent) {
        error = "the outline has no area";
        return false;
    }
    // Both the ear test and IsConvex expect counter-clockwise corners.
    if (area < 0) std::reverse(pts.begin(), pts.end());

    PieceBuilder b{out, pts};
    if (IsConvex(pts, nullptr, pts.size())) {
        // A fan of pieces sharing corner 0.
        const int n = static_cast<int>(pts.size());
        // With 10 corners and maxVertices = 8 the step is 6: the pieces are 0, 1..7 and 0, 7..9.
        // Each starts at the corner where the one before ended, so they share an edge and leave no
        // gap.
        for (int start = 1; start < n - 1; start += maxVertices - 2) {
            out.runs_.push_back({static_cast<uint32_t>(out.corners_.size()), 0});
            out.corners_.push_back(0);
            for (int k = start; k <= std::min(n - 1, start + maxVertices - 2); ++k) out.corners_.push_back(k);
            out.runs_.back().count = static_cast<uint32_t>(out.corners_.size() - out.runs_.back().first);
        }
    } else {
        if (!b.Triangulate()) {
            // Drops the triangles cut before it got stuck. pieces_ and points_ were emptied at the
            // start, so a failed call leaves no pieces behind.
            out.runs_.clear();
            error = "the outline could not be split into convex pieces (does it touch itself?)";
            return false;
        }
        b.MergeNeighbours(maxVertices);
    }

    // corners_ still holds runs that merges left unused, so only those listed in runs_ are copied,
    // packed one after another in points_.
    for (const ConvexPieces::Range& r : out.runs_) {
        out.pieces_.push_back({static_cast<uint32_t>(out.points_.size()), r.count});
        for (const int* k = b.Corners(r), *end = k + r.count; k != end; ++k) out.points_.push_back(pts[static_cast<size_t>(*k)]);
    }
    return true;
}

// Copies the pieces out of a local ConvexPieces into vectors of their own, so the result outlives
// it; on failure the result is empty and error is filled.
std::vector<std::vector<Vec2>> DecomposeConvex(std::span<const Vec2> outline, int maxVertices, std::string& error) {
    ConvexPieces pieces;
    std::vector<std::vector<Vec2>> out;
    if (!DecomposeConvex(outline, maxVertices, pieces, error)) return out;
    for (size_t i = 0; i < pieces.size(); ++i) out.emplace_back(pieces[i].begin(), pieces[i].end());
    return out;
}

}  // namespace engine
