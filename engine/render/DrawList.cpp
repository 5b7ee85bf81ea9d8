#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"

namespace engine {

namespace {

constexpr int kMaxPoly = 16;
// Edges farther than this outside the visible columns (pixels, plus a share of their distance from 0 for
// rounding) are not walked row by row.
constexpr float kCullMargin = 2, kCullSlack = 1e-5f;
// Tile pieces one primitive may be cut into; beyond that the texture repeats are not worth drawing.
constexpr int kMaxTiles = 4096;

uint8_t To8(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

/// Puts a rectangle's corners in order (x0 <= x1, y0 <= y1), flipping its texture coordinates with them.
void Upright(float& x0, float& y0, float& x1, float& y1, Vec2& uv0, Vec2& uv1) {
    if (x1 < x0) {
        std::swap(x0, x1);
        std::swap(uv0.x, uv1.x);
    }
    if (y1 < y0) {
        std::swap(y0, y1);
        std::swap(uv0.y, uv1.y);
    }
}

}  // namespace

Rgba8 Rgba8::From(const Color& c) { return {To8(c.r), To8(c.g), To8(c.b), To8(c.a)}; }

void DrawList::Begin(int width, int height) {
    width_ = width;
    height_ = height;
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    texture_ = nullptr;
    blend_ = BlendMode::Alpha;
    clipped_ = false;
    stateChanged_ = true;
    // Per-row tables never need more than the screen's rows.
    rowStart_.reserve(static_cast<size_t>(std::max(0, height)) + 2);
    rowFill_.reserve(static_cast<size_t>(std::max(0, height)) + 2);
    leftWinding_.reserve(static_cast<size_t>(std::max(0, height)) + 2);
}

void DrawList::KeepRoom() {
    // Only a buffer that outgrew the room kept at the last load doubles: loads one after another
    // would otherwise double every buffer again each time.
    size_t i = 0;
    auto room = [&](auto& v) {
        size_t& kept = keptRoom_[i++];
        if (v.capacity() != kept) v.reserve(2 * std::max<size_t>(v.capacity(), 16));
        kept = v.capacity();
    };
    room(vertices_), room(indices_), room(commands_), room(spans_), room(sorted_), room(merged_);
    room(edges_), room(active_), room(live_), room(hits_), room(onOutline_);
}

void DrawList::SetState(const Texture* texture, BlendMode blend) {
    if (texture != texture_ || blend != blend_) {
        texture_ = texture;
        blend_ = blend;
        stateChanged_ = true;
    }
}

void DrawList::SetClip(const ClipRect* clip) {
    bool want = clip != nullptr;
    if (want != clipped_ || (want && !(*clip == clip_))) {
        clipped_ = want;
        if (clip) clip_ = *clip;
        stateChanged_ = true;
    }
}

DrawCommand& DrawList::Current() {
    if (stateChanged_ || commands_.empty() || (texture_ && texture_->height() != commands_.back().textureHeight)) {
        // Reuse an empty batch rather than leaving a hole.
        if (commands_.empty() || commands_.back().indexCount != 0 || commands_.back().vertexCount != 0) commands_.emplace_back();
        DrawCommand& c = commands_.back();
        c = DrawCommand{};
        c.texture = texture_;
        c.textureHeight = texture_ ? texture_->height() : 0;
        c.blend = blend_;
        c.clipped = clipped_;
        c.clip = clip_;
        c.firstVertex = static_cast<uint32_t>(vertices_.size());
        c.firstIndex = static_cast<uint32_t>(indices_.size());
        stateChanged_ = false;
    }
    return commands_.back();
}

uint32_t DrawList::AddVertex(const Vec2& p, Rgba8 color, const Vec2& uv) {
    // On the software path rectangles and triangles never share a batch: SDL allocates when it meets
    // both in one untextured geometry call, and plain rectangles are filled separately there.
    if (snap_ && !stateChanged_ && !commands_.empty() && commands_.back().hasRects) stateChanged_ = true;
    DrawCommand& c = Current();
    vertices_.push_back({p.x, p.y, color, uv.x, uv.y});
    c.minAlpha = std::min(c.minAlpha, color.a);
    return c.vertexCount++;
}

void DrawList::AddIndices(uint32_t a, uint32_t b, uint32_t c) {
    DrawCommand& cmd = Current();
    indices_.push_back(static_cast<int>(a));
    indices_.push_back(static_cast<int>(b));
    indices_.push_back(static_cast<int>(c));
    cmd.indexCount += 3;
    cmd.hasTriangles = true;
}

void DrawList::AddRectUnclipped(float x0, float y0, float x1, float y1, const Vec2& uv0, const Vec2& uv1, Rgba8 color) {
    uint8_t variant = 0;
    if (snap_) {
        x0 = std::round(x0);
        y0 = std::round(y0);
        x1 = std::round(x1);
        y1 = std::round(y1);
        if (x1 <= x0 || y1 <= y0) return;
        if (texture_) {
            // As SDL will see it: whole texels against whole pixels.
            const float tw = static_cast<float>(texture_->width()), th = static_cast<float>(texture_->height());
            const int sw = static_cast<int>(uv1.x * tw) - static_cast<int>(uv0.x * tw);
            const int sh = static_cast<int>(uv1.y * th) - static_cast<int>(uv0.y * th);
            const bool scaled = sw != static_cast<int>(x1 - x0) || sh != static_cast<int>(y1 - y0);
            variant = static_cast<uint8_t>((color.r != 255 || color.g != 255 || color.b != 255 ? DrawCommand::kTinted : 0) |
                                           (color.a != 255 ? DrawCommand::kFaded : 0) | (scaled ? DrawCommand::kScaled : 0));
            if (!stateChanged_ && !commands_.empty() && commands_.back().vertexCount > 0 && commands_.back().variant != variant)
                stateChanged_ = true;
        }
        if (!stateChanged_ && !commands_.empty() && commands_.back().vertexCount > 0 && !commands_.back().hasRects) stateChanged_ = true;
    }
    DrawCommand& c = Current();
    if (c.vertexCount == 0) c.variant = variant;
    c.hasRects = true;
    const int base = static_cast<int>(c.vertexCount);
    vertices_.push_back({x0, y0, color, uv0.x, uv0.y});
    vertices_.push_back({x1, y0, color, uv1.x, uv0.y});
    vertices_.push_back({x1, y1, color, uv1.x, uv1.y});
    vertices_.push_back({x0, y1, color, uv0.x, uv1.y});
    // Top-left, top-right, bottom-right / top-left, bottom-right, bottom-left: the order SDL's software
    // renderer turns into one blit.
    const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices_.insert(indices_.end(), idx, idx + 6);
    c.vertexCount += 4;
    c.indexCount += 6;
    c.minAlpha = std::min(c.minAlpha, color.a);
}

void DrawList::VisibleArea(int& x0, int& y0, int& x1, int& y1) const {
    x0 = 0, y0 = 0, x1 = width_, y1 = height_;
    if (!clipped_) return;
    x0 = std::max(x0, clip_.x);
    y0 = std::max(y0, clip_.y);
    x1 = std::min(x1, clip_.x + clip_.w);
    y1 = std::min(y1, clip_.y + clip_.h);
}

void DrawList::AddRect(float x0, float y0, float x1, float y1, const Vec2& uvA, const Vec2& uvB, Rgba8 color) {
    Vec2 uv0 = uvA, uv1 = uvB;
    Upright(x0, y0, x1, y1, uv0, uv1);
    int vx0, vy0, vx1, vy1;
    VisibleArea(vx0, vy0, vx1, vy1);
    const float cx0 = static_cast<float>(vx0), cy0 = static_cast<float>(vy0), cx1 = static_cast<float>(vx1),
                cy1 = static_cast<float>(vy1);
    if (x1 <= cx0 || x0 >= cx1 || y1 <= cy0 || y0 >= cy1 || x1 - x0 <= 0 || y1 - y0 <= 0) return;
    auto lerpU = [&](float x) { return uv0.x + (uv1.x - uv0.x) * (x - x0) / (x1 - x0); };
    auto lerpV = [&](float y) { return uv0.y + (uv1.y - uv0.y) * (y - y0) / (y1 - y0); };
    float nx0 = std::max(x0, cx0), nx1 = std::min(x1, cx1), ny0 = std::max(y0, cy0), ny1 = std::min(y1, cy1);
    Vec2 a(lerpU(nx0), lerpV(ny0)), b(lerpU(nx1), lerpV(ny1));
    a = glm::clamp(a, Vec2(0), Vec2(1));
    b = glm::clamp(b, Vec2(0), Vec2(1));
    AddRectUnclipped(nx0, ny0, nx1, ny1, a, b, color);
}

void DrawList::AddTiledRect(float x0, float y0, float x1, float y1, const Vec2& uvA, const Vec2& uvB, Rgba8 color) {
    Vec2 uv0 = uvA, uv1 = uvB;
    Upright(x0, y0, x1, y1, uv0, uv1);
    if (x1 - x0 <= 0 || y1 - y0 <= 0) return;
    // Clip to the screen first so only visible repeats are cut.
    int vx0, vy0, vx1, vy1;
    VisibleArea(vx0, vy0, vx1, vy1);
    const float cx0 = static_cast<float>(vx0), cy0 = static_cast<float>(vy0), cx1 = static_cast<float>(vx1),
                cy1 = static_cast<float>(vy1);
    float nx0 = std::max(x0, cx0), nx1 = std::min(x1, cx1), ny0 = std::max(y0, cy0), ny1 = std::min(y1, cy1);
    if (nx1 <= nx0 || ny1 <= ny0) return;
    const float du = (uv1.x - uv0.x) / (x1 - x0), dv = (uv1.y - uv0.y) / (y1 - y0);
    const float ua = uv0.x + du * (nx0 - x0), ub = uv0.x + du * (nx1 - x0);
    const float va = uv0.y + dv * (ny0 - y0), vb = uv0.y + dv * (ny1 - y0);
    // Column and row cut points where u or v crosses a whole number.
    auto cuts = [](float a, float b, float p0, float p1, auto&& emit) {
        const float lo = std::min(a, b), hi = std::max(a, b);
        const int k0 = static_cast<int>(std::floor(lo)), k1 = static_cast<int>(std::ceil(hi));
        if (k1 - k0 > kMaxTiles) return false;
        for (int k = k0; k < k1; ++k) {
            // Screen span where the texture coordinate lies in [k, k + 1].
            float t0 = (a == b) ? 0.0f : (static_cast<float>(k) - a) / (b - a);
            float t1 = (a == b) ? 1.0f : (static_cast<float>(k + 1) - a) / (b - a);
            if (t0 > t1) std::swap(t0, t1);
            t0 = std::max(t0, 0.0f);
            t1 = std::min(t1, 1.0f);
            if (t1 <= t0) continue;
            float s0 = p0 + (p1 - p0) * t0, s1 = p0 + (p1 - p0) * t1;
            float c0 = a + (b - a) * t0 - k, c1 = a + (b - a) * t1 - k;
            emit(s0, s1, std::clamp(c0, 0.0f, 1.0f), std::clamp(c1, 0.0f, 1.0f));
        }
        return true;
    };
    int pieces = 0;
    cuts(ua, ub, nx0, nx1, [&](float sx0, float sx1, float u0, float u1) {
        cuts(va, vb, ny0, ny1, [&](float sy0, float sy1, float v0, float v1) {
            if (++pieces > kMaxTiles) return;
            AddRectUnclipped(sx0, sy0, sx1, sy1, {u0, v0}, {u1, v1}, color);
        });
    });
}

void DrawList::AddFlatMesh(std::span<const Vec2> points, std::span<const int> triangles, Rgba8 color) {
    RasterMesh(points, triangles, {}, color);
}

void DrawList::AddShadedMesh(std::span<const Vec2> points, std::span<const int> triangles, std::span<const Rgba8> colors) {
    RasterMesh(points, triangles, colors, Rgba8{});
}

void DrawList::RasterMesh(std::span<const Vec2> points, std::span<const int> triangles, std::span<const Rgba8> colors, Rgba8 color) {
    const bool shaded = !colors.empty();
    if (!snap_) {
        uint32_t base = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            uint32_t id = AddVertex(points[i], shaded ? colors[i] : color, {0, 0});
            if (i == 0) base = id;
        }
        for (size_t t = 0; t + 2 < triangles.size(); t += 3)
            AddIndices(base + triangles[t], base + triangles[t + 1], base + triangles[t + 2]);
        return;
    }
    int cx0, cy0, cx1, cy1;
    VisibleArea(cx0, cy0, cx1, cy1);
    spans_.clear();
    // The outline walk yields spans row by row, left to right; triangle by triangle they need sorting.
    const bool ordered = OutlineSpans(points, triangles, colors, color, cx0, cy0, cx1, cy1);
    if (!ordered) TriangleSpans(points, triangles, colors, color, cx0, cy0, cx1, cy1);
    MergeSpans(ordered);
}

namespace {

// Rounded to the nearest level (v is never negative once clamped, so adding a half and truncating is
// lround without its library call, which the span loops would pay per channel).
uint8_t Level(float v) { return static_cast<uint8_t>(static_cast<int>(std::clamp(v, 0.0f, 255.0f) + 0.5f)); }
uint8_t Channel(const Rgba8& c, int k) { return k == 0 ? c.r : k == 1 ? c.g : k == 2 ? c.b : c.a; }

}  // namespace

void DrawList::PushRun(int row, int x0, int x1, const float left[4], const float right[4]) {
    // The colour runs linearly from `left` at x0's pixel centre to `right` at the last pixel's; the row
    // is cut where a channel steps to its next level.
    const Rgba8 ql{Level(left[0]), Level(left[1]), Level(left[2]), Level(left[3])};
    const Rgba8 qr{Level(right[0]), Level(right[1]), Level(right[2]), Level(right[3])};
    if (ql == qr || x1 - x0 == 1) {
        spans_.push_back({row, x0, x1, ql});
        return;
    }
    int steps = 0;
    for (int k = 0; k < 4; ++k) steps = std::max(steps, std::abs(int(Channel(ql, k)) - int(Channel(qr, k))));
    const int pieces = std::min(steps + 1, x1 - x0);
    const float span = static_cast<float>(std::max(1, x1 - x0 - 1));
    for (int i = 0; i < pieces; ++i) {
        const int a = x0 + (x1 - x0) * i / pieces, b = x0 + (x1 - x0) * (i + 1) / pieces;
        const float t = (0.5f * static_cast<float>(a + b - 1) - static_cast<float>(x0)) / span;
        spans_.push_back({row, a, b,
                          Rgba8{Level(left[0] + (right[0] - left[0]) * t), Level(left[1] + (right[1] - left[1]) * t),
                                Level(left[2] + (right[2] - left[2]) * t), Level(left[3] + (right[3] - left[3]) * t)}});
    }
}

bool DrawList::OutlineSpans(std::span<const Vec2> points, std::span<const int> triangles, std::span<const Rgba8> colors, Rgba8 color,
                            int cx0, int cy0, int cx1, int cy1) {
    // A mesh is the union of its triangles: turned all the same way, their edges filled by the non-zero
    // rule give exactly the pixels the triangles cover, and an edge two triangles share (once each way)
    // cancels. What is left is the outline, so each row costs its few crossings instead of one span
    // per triangle (a long ground outline triangulates into tall slivers that cross every row).
    const bool shaded = !colors.empty();
    edges_.clear();
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        const Vec2 e1 = points[static_cast<size_t>(b)] - points[static_cast<size_t>(a)];
        const Vec2 e2 = points[static_cast<size_t>(c)] - points[static_cast<size_t>(a)];
        const float area = e1.x * e2.y - e1.y * e2.x;
        if (area == 0) continue;
        if (area < 0) std::swap(b, c);
        for (auto [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}})
            edges_.push_back({std::min(from, to), std::max(from, to), from < to ? 1 : -1});
    }
    std::sort(edges_.begin(), edges_.end(), [](const Edge& x, const Edge& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
    size_t kept = 0;
    for (size_t i = 0; i < edges_.size();) {
        Edge e = edges_[i++];
        while (i < edges_.size() && edges_[i].a == e.a && edges_[i].b == e.b) e.winding += edges_[i++].winding;
        if (e.winding != 0) edges_[kept++] = e;
    }
    edges_.resize(kept);
    if (shaded) {
        // Colours blend along the outline and across each row; a vertex inside the outline would carry a
        // colour that this cannot show, so such meshes go triangle by triangle.
        if (onOutline_.capacity() < points.size()) onOutline_.reserve(std::max(points.size(), 2 * onOutline_.capacity()));
        onOutline_.assign(points.size(), 0);
        for (const Edge& e : edges_) onOutline_[static_cast<size_t>(e.a)] = onOutline_[static_cast<size_t>(e.b)] = 1;
        for (size_t t = 0; t < triangles.size(); ++t)
            if (!onOutline_[static_cast<size_t>(triangles[t])]) return false;
    }
    if (cy1 <= cy0 || cx1 <= cx0) return true;
    // One colour: an edge wholly left of the visible columns only adds its winding to the rows it
    // crosses (whatever it bounds reaches the view from its left edge), and one wholly right of them
    // only closes what is open at the right edge, so neither is walked row by row. Shaded spans take
    // their colours from the edges that bound them, so shaded meshes keep every edge.
    const bool cull = !shaded;
    const float leftOf = static_cast<float>(cx0) - kCullMargin, rightOf = static_cast<float>(cx1) + kCullMargin;
    bool anyLeft = false;
    active_.clear();
    for (const Edge& e : edges_) {
        Vec2 p = points[static_cast<size_t>(e.a)], q = points[static_cast<size_t>(e.b)];
        int w = e.winding;
        int ca = e.a, cb = e.b;
        if (p.y == q.y) continue;
        if (q.y < p.y) {
            std::swap(p, q);
            std::swap(ca, cb);
            w = -w;
        }
        const int r0 = std::max(cy0, static_cast<int>(std::ceil(p.y - 0.5f)));
        const int r1 = std::min(cy1, static_cast<int>(std::ceil(q.y - 0.5f)));
        if (r1 <= r0) continue;
        if (cull) {
            const float lo = std::min(p.x, q.x), hi = std::max(p.x, q.x);
            if (hi < leftOf - kCullSlack * std::abs(hi)) {
                if (!anyLeft) leftWinding_.assign(static_cast<size_t>(cy1 - cy0) + 1, 0);
                anyLeft = true;
                leftWinding_[static_cast<size_t>(r0 - cy0)] += w;
                leftWinding_[static_cast<size_t>(r1 - cy0)] -= w;
                continue;
            }
            if (lo > rightOf + kCullSlack * std::abs(lo)) continue;
        }
        Crossing c;
        c.r0 = r0;
        c.r1 = r1;
        c.winding = w;
        c.x0 = p.x;
        c.y0 = p.y;
        c.slope = (q.x - p.x) / (q.y - p.y);
        const Rgba8 from = shaded ? colors[static_cast<size_t>(ca)] : color, to = shaded ? colors[static_cast<size_t>(cb)] : color;
        for (int k = 0; k < 4; ++k) {
            c.c0[k] = Channel(from, k);
            c.dc[k] = (static_cast<float>(Channel(to, k)) - c.c0[k]) / (q.y - p.y);
        }
        active_.push_back(c);
    }
    // Per row: the x where each crossing edge passes the pixel centres, sorted, walked with the winding.
    // Edges come in by their first row and leave after their last, so a row touches only its own.
    std::sort(active_.begin(), active_.end(), [](const Crossing& x, const Crossing& y) { return x.r0 < y.r0; });
    live_.clear();
    size_t next = 0;
    int liveUntil = cy1;  // the first row at which an edge in live_ ends
    int leftRunning = 0;  // winding of the culled left edges at this row
    for (int r = anyLeft ? cy0 : (active_.empty() ? cy1 : active_[0].r0); r < cy1; ++r) {
        if (anyLeft) leftRunning += leftWinding_[static_cast<size_t>(r - cy0)];
        else if (live_.empty() && next < active_.size()) r = std::max(r, active_[next].r0);  // nothing crosses the rows between
        const float yc = static_cast<float>(r) + 0.5f;
        for (; next < active_.size() && active_[next].r0 <= r; ++next) {
            live_.push_back(&active_[next]);
            liveUntil = std::min(liveUntil, active_[next].r1);
        }
        if (r >= liveUntil) {
            std::erase_if(live_, [r](const Crossing* c) { return c->r1 <= r; });
            liveUntil = cy1;
            for (const Crossing* c : live_) liveUntil = std::min(liveUntil, c->r1);
        }
        if (!anyLeft && live_.empty() && next == active_.size()) break;
        hits_.clear();
        for (const Crossing* c : live_) hits_.push_back({c->x0 + (yc - c->y0) * c->slope, c});
        if (cull && (anyLeft || !hits_.empty())) {
            FlatRow(r, cx0, cx1, leftRunning, color);
            continue;
        }
        if (hits_.empty()) continue;
        std::sort(hits_.begin(), hits_.end(), [](const Hit& x, const Hit& y) { return x.x < y.x; });
        int winding = 0;
        for (size_t i = 0; i + 1 < hits_.size(); ++i) {
            winding += hits_[i].edge->winding;
            if (winding == 0) continue;
            const int x0 = std::max(cx0, static_cast<int>(std::ceil(hits_[i].x - 0.5f)));
            const int x1 = std::min(cx1, static_cast<int>(std::ceil(hits_[i + 1].x - 0.5f)));
            if (x1 <= x0) continue;
            // Colours where the row meets the two edges, then carried to the first and last pixel centres.
            float lc[4], rc[4], left[4], right[4];
            const Crossing& le = *hits_[i].edge;
            const Crossing& re = *hits_[i + 1].edge;
            for (int k = 0; k < 4; ++k) {
                lc[k] = le.c0[k] + le.dc[k] * (yc - le.y0);
                rc[k] = re.c0[k] + re.dc[k] * (yc - re.y0);
            }
            const float width = hits_[i + 1].x - hits_[i].x;
            const float t0 = width > 0 ? (static_cast<float>(x0) + 0.5f - hits_[i].x) / width : 0;
            const float t1 = width > 0 ? (static_cast<float>(x1) - 0.5f - hits_[i].x) / width : 0;
            for (int k = 0; k < 4; ++k) {
                left[k] = lc[k] + (rc[k] - lc[k]) * t0;
                right[k] = lc[k] + (rc[k] - lc[k]) * t1;
            }
            PushRun(r, x0, x1, left, right);
        }
    }
    return true;
}

void DrawList::FlatRow(int row, int cx0, int cx1, int winding, Rgba8 color) {
    // Runs of non-zero winding between the sorted crossings; culled edges on the left start the row
    // at `winding`, and what is still open after the last crossing closes beyond the right edge.
    std::sort(hits_.begin(), hits_.end(), [](const Hit& x, const Hit& y) { return x.x < y.x; });
    int from = cx0;
    for (const Hit& h : hits_) {
        const int x = std::clamp(static_cast<int>(std::ceil(h.x - 0.5f)), cx0, cx1);
        if (winding != 0 && x > from) spans_.push_back({row, from, x, color});
        winding += h.edge->winding;
        from = x;
    }
    if (winding != 0 && cx1 > from) spans_.push_back({row, from, cx1, color});
}

void DrawList::TriangleSpans(std::span<const Vec2> points, std::span<const int> triangles, std::span<const Rgba8> colors, Rgba8 color,
                             int cx0, int cy0, int cx1, int cy1) {
    const bool shaded = !colors.empty();
    // Pixels whose centres lie inside a triangle, row by row (half-open, so shared edges meet exactly).
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int ia = triangles[t], ib = triangles[t + 1], ic = triangles[t + 2];
        const Vec2 v[3] = {points[ia], points[ib], points[ic]};
        const float ymin = std::min({v[0].y, v[1].y, v[2].y}), ymax = std::max({v[0].y, v[1].y, v[2].y});
        const int r0 = std::max(cy0, static_cast<int>(std::ceil(ymin - 0.5f)));
        const int r1 = std::min(cy1, static_cast<int>(std::ceil(ymax - 0.5f)));
        if (r1 <= r0) continue;
        // Shaded: each channel is a plane over the triangle, c(x, y) = base + dx * (x - v0.x) + dy * (y - v0.y).
        float base[4] = {float(color.r), float(color.g), float(color.b), float(color.a)}, dx[4] = {0, 0, 0, 0}, dy[4] = {0, 0, 0, 0};
        bool uniform = true;
        if (shaded) {
            const Rgba8 c[3] = {colors[static_cast<size_t>(ia)], colors[static_cast<size_t>(ib)], colors[static_cast<size_t>(ic)]};
            const Vec2 e1 = v[1] - v[0], e2 = v[2] - v[0];
            const float det = e1.x * e2.y - e1.y * e2.x;
            uniform = c[0] == c[1] && c[0] == c[2];
            for (int k = 0; k < 4; ++k) {
                const float c0 = Channel(c[0], k), d1 = Channel(c[1], k) - c0, d2 = Channel(c[2], k) - c0;
                base[k] = c0;
                if (!uniform && std::abs(det) > 1e-12f) {
                    dx[k] = (d1 * e2.y - d2 * e1.y) / det;
                    dy[k] = (d2 * e1.x - d1 * e2.x) / det;
                }
            }
        }
        for (int r = r0; r < r1; ++r) {
            const float yc = static_cast<float>(r) + 0.5f;
            float lo = 1e30f, hi = -1e30f;
            for (int e = 0; e < 3; ++e) {
                const Vec2& p = v[e];
                const Vec2& q = v[(e + 1) % 3];
                if ((p.y <= yc && yc < q.y) || (q.y <= yc && yc < p.y)) {
                    const float x = p.x + (yc - p.y) * (q.x - p.x) / (q.y - p.y);
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
            }
            if (hi < lo) continue;
            const int x0 = std::max(cx0, static_cast<int>(std::ceil(lo - 0.5f)));
            const int x1 = std::min(cx1, static_cast<int>(std::ceil(hi - 0.5f)));
            if (x1 <= x0) continue;
            if (uniform) {
                spans_.push_back({r, x0, x1, shaded ? Rgba8{Level(base[0]), Level(base[1]), Level(base[2]), Level(base[3])} : color});
                continue;
            }
            float left[4], right[4];
            for (int k = 0; k < 4; ++k) {
                left[k] = base[k] + dx[k] * (static_cast<float>(x0) + 0.5f - v[0].x) + dy[k] * (yc - v[0].y);
                right[k] = base[k] + dx[k] * (static_cast<float>(x1) - 0.5f - v[0].x) + dy[k] * (yc - v[0].y);
            }
            PushRun(r, x0, x1, left, right);
        }
    }
}

void DrawList::MergeSpans(bool ordered) {
    if (spans_.empty()) return;
    const Span* spans = spans_.data();
    if (!ordered) {
        // Bucket by row (counting sort) over the rows the spans use, then order each row by x.
        int lo = spans_[0].row, hi = lo;
        for (const Span& sp : spans_) lo = std::min(lo, sp.row), hi = std::max(hi, sp.row);
        const size_t rows = static_cast<size_t>(hi - lo) + 1;
        rowStart_.assign(rows + 1, 0);
        for (const Span& sp : spans_) ++rowStart_[static_cast<size_t>(sp.row - lo) + 1];
        for (size_t r = 0; r < rows; ++r) rowStart_[r + 1] += rowStart_[r];
        // Grown by doubling like spans_, so a slightly larger mesh next frame does not reallocate.
        if (sorted_.capacity() < spans_.size()) sorted_.reserve(std::max(spans_.size(), 2 * sorted_.capacity()));
        sorted_.resize(spans_.size());
        rowFill_.assign(rowStart_.begin(), rowStart_.end() - 1);
        for (const Span& sp : spans_) sorted_[static_cast<size_t>(rowFill_[static_cast<size_t>(sp.row - lo)]++)] = sp;
        for (size_t r = 0; r < rows; ++r)
            std::sort(sorted_.begin() + rowStart_[r], sorted_.begin() + rowStart_[r + 1], [](const Span& a, const Span& b) { return a.x0 < b.x0; });
        spans = sorted_.data();
    }
    // Merge touching spans of one colour within each row. Rows whose merged spans equal the previous
    // row's grow the previous rectangles instead of adding new ones (the straight-sided parts of a
    // shape, and bands of one shade, become single rectangles).
    merged_.clear();
    size_t openFrom = 0, openTo = 0;  // rectangles of the previous row in merged_
    bool open = false;
    int openRow = 0;
    const size_t count = spans_.size();
    for (size_t i = 0; i < count;) {
        const int row = spans[i].row;
        const size_t rowFrom = merged_.size();
        while (i < count && spans[i].row == row) {
            Span cur = spans[i++];
            while (i < count && spans[i].row == row && spans[i].x0 <= cur.x1 && spans[i].color == cur.color) cur.x1 = std::max(cur.x1, spans[i++].x1);
            merged_.push_back({cur.row, cur.x0, cur.x1, 1, cur.color});
        }
        const size_t rowTo = merged_.size();
        bool same = open && openRow == row - 1 && rowTo - rowFrom == openTo - openFrom;
        for (size_t k = 0; same && k < rowTo - rowFrom; ++k) {
            const Block& now = merged_[rowFrom + k];
            const Block& before = merged_[openFrom + k];
            same = now.x0 == before.x0 && now.x1 == before.x1 && now.color == before.color;
        }
        if (same) {
            for (size_t k = openFrom; k < openTo; ++k) ++merged_[k].height;
            merged_.resize(rowFrom);
        } else {
            AddBlocks(openFrom, openTo);
            openFrom = rowFrom;
            openTo = rowTo;
        }
        open = true;
        openRow = row;
    }
    AddBlocks(openFrom, openTo);
}

void DrawList::AddBlocks(size_t from, size_t to) {
    if (to <= from) return;
    if (texture_) {
        for (size_t k = from; k < to; ++k) {
            const Block& b = merged_[k];
            AddRectUnclipped(static_cast<float>(b.x0), static_cast<float>(b.row), static_cast<float>(b.x1), static_cast<float>(b.row + b.height),
                             {0, 0}, {0, 0}, b.color);
        }
        return;
    }
    // What AddRectUnclipped makes of whole-pixel rectangles without a texture, written in place: a mesh
    // comes as thousands of them, and the per-call rounding and growth checks cost more than the pixels.
    if (!stateChanged_ && !commands_.empty() && commands_.back().vertexCount > 0 && !commands_.back().hasRects) stateChanged_ = true;
    DrawCommand& c = Current();
    if (c.vertexCount == 0) c.variant = 0;
    c.hasRects = true;
    const size_t n = to - from;
    const size_t v0 = vertices_.size(), i0 = indices_.size();
    vertices_.resize(v0 + 4 * n);
    indices_.resize(i0 + 6 * n);
    DrawVertex* v = vertices_.data() + v0;
    int* idx = indices_.data() + i0;
    int base = static_cast<int>(c.vertexCount);
    uint8_t minAlpha = c.minAlpha;
    for (size_t k = from; k < to; ++k, v += 4, idx += 6, base += 4) {
        const Block& b = merged_[k];
        const float x0 = static_cast<float>(b.x0), y0 = static_cast<float>(b.row), x1 = static_cast<float>(b.x1),
                    y1 = static_cast<float>(b.row + b.height);
        v[0] = {x0, y0, b.color, 0, 0};
        v[1] = {x1, y0, b.color, 0, 0};
        v[2] = {x1, y1, b.color, 0, 0};
        v[3] = {x0, y1, b.color, 0, 0};
        idx[0] = base, idx[1] = base + 1, idx[2] = base + 2, idx[3] = base, idx[4] = base + 2, idx[5] = base + 3;
        minAlpha = std::min(minAlpha, b.color.a);
    }
    c.vertexCount += static_cast<uint32_t>(4 * n);
    c.indexCount += static_cast<uint32_t>(6 * n);
    c.minAlpha = minAlpha;
}

void DrawList::AddQuad(const Vec2 p[4], const Vec2 uv[4], Rgba8 color) {
    const float eps = 1e-3f;
    // Axis-aligned with matching uv axes: corners 0 and 2 opposite, edges 0-1 and 2-3 horizontal.
    auto aligned = [&](int a, int b, int c, int d) {
        return std::abs(p[a].y - p[b].y) < eps && std::abs(p[c].y - p[d].y) < eps && std::abs(p[a].x - p[d].x) < eps &&
               std::abs(p[b].x - p[c].x) < eps && std::abs(uv[a].y - uv[b].y) < 1e-6f && std::abs(uv[a].x - uv[d].x) < 1e-6f;
    };
    if (aligned(0, 1, 2, 3)) {
        AddRect(p[0].x, p[0].y, p[2].x, p[2].y, uv[0], uv[2], color);
        return;
    }
    if (aligned(1, 2, 3, 0)) {
        AddRect(p[1].x, p[1].y, p[3].x, p[3].y, uv[1], uv[3], color);
        return;
    }
    const Rgba8 c[3] = {color, color, color};
    const Vec2 t0[3] = {p[0], p[1], p[2]}, u0[3] = {uv[0], uv[1], uv[2]};
    const Vec2 t1[3] = {p[0], p[2], p[3]}, u1[3] = {uv[0], uv[2], uv[3]};
    AddTriangle(t0, u0, c);
    AddTriangle(t1, u1, c);
}

void DrawList::EmitPolygon(const PolyVertex* poly, int n, const Vec2& uvShift) {
    if (n < 3) return;
    uint32_t first = 0;
    for (int i = 0; i < n; ++i) {
        Vec2 uv = glm::clamp(poly[i].uv - uvShift, Vec2(0), Vec2(1));
        Rgba8 c{To8(poly[i].c.x), To8(poly[i].c.y), To8(poly[i].c.z), To8(poly[i].c.w)};
        uint32_t id = AddVertex(poly[i].p, c, uv);
        if (i == 0) first = id;
    }
    for (int i = 1; i + 1 < n; ++i) AddIndices(first, first + i, first + i + 1);
}

void DrawList::AddTriangle(const Vec2 p[3], const Vec2 uv[3], const Rgba8 c[3]) {
    const bool repeat = texture_ && texture_->wrap() == Texture::Wrap::Repeat;
    Vec2 lo = glm::min(uv[0], glm::min(uv[1], uv[2])), hi = glm::max(uv[0], glm::max(uv[1], uv[2]));
    const float eps = 1e-5f;
    Vec2 tile(std::floor(lo.x + eps), std::floor(lo.y + eps));
    bool single = !texture_ || !repeat ||
                  (std::floor(hi.x - eps) <= tile.x && std::floor(hi.y - eps) <= tile.y);
    if (single) {
        Vec2 shift = (texture_ && repeat) ? tile : Vec2(0);
        uint32_t a = AddVertex(p[0], c[0], glm::clamp(uv[0] - shift, Vec2(0), Vec2(1)));
        uint32_t b = AddVertex(p[1], c[1], glm::clamp(uv[1] - shift, Vec2(0), Vec2(1)));
        uint32_t d = AddVertex(p[2], c[2], glm::clamp(uv[2] - shift, Vec2(0), Vec2(1)));
        AddIndices(a, b, d);
        return;
    }
    // Cut the triangle at whole texture repeats (SDL accepts uvs in 0..1 only). Clip to the screen first
    // so only visible repeats are cut.
    PolyVertex poly[kMaxPoly], tmp[kMaxPoly];
    int n = 3;
    for (int i = 0; i < 3; ++i)
        poly[i] = {p[i], uv[i], Vec4(c[i].r, c[i].g, c[i].b, c[i].a) / 255.0f};
    // Keeps the part where value(axis) compared with `bound` is on the kept side.
    auto clip = [](const PolyVertex* in, int count, PolyVertex* out, int axis, float bound, bool keepAbove) {
        auto value = [axis](const PolyVertex& v) {
            switch (axis) {
                case 0: return v.p.x;
                case 1: return v.p.y;
                case 2: return v.uv.x;
                default: return v.uv.y;
            }
        };
        int m = 0;
        for (int i = 0; i < count; ++i) {
            const PolyVertex& a = in[i];
            const PolyVertex& b = in[(i + 1) % count];
            float da = keepAbove ? value(a) - bound : bound - value(a);
            float db = keepAbove ? value(b) - bound : bound - value(b);
            if (da >= 0 && m < kMaxPoly) out[m++] = a;
            if ((da >= 0) != (db >= 0) && m < kMaxPoly) {
                float t = da / (da - db);
                out[m++] = {a.p + (b.p - a.p) * t, a.uv + (b.uv - a.uv) * t, a.c + (b.c - a.c) * t};
            }
        }
        return m;
    };
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    n = clip(poly, n, tmp, 0, 0, true);
    n = clip(tmp, n, poly, 0, w, false);
    n = clip(poly, n, tmp, 1, 0, true);
    n = clip(tmp, n, poly, 1, h, false);
    if (n < 3) return;
    lo = hi = poly[0].uv;
    for (int i = 1; i < n; ++i) {
        lo = glm::min(lo, poly[i].uv);
        hi = glm::max(hi, poly[i].uv);
    }
    const int i0 = static_cast<int>(std::floor(lo.x + eps)), i1 = static_cast<int>(std::ceil(hi.x - eps));
    const int j0 = static_cast<int>(std::floor(lo.y + eps)), j1 = static_cast<int>(std::ceil(hi.y - eps));
    if (static_cast<long>(i1 - i0) * (j1 - j0) > kMaxTiles) return;
    PolyVertex col[kMaxPoly], cell[kMaxPoly];
    for (int i = i0; i < i1; ++i) {
        int m = clip(poly, n, tmp, 2, static_cast<float>(i), true);
        m = clip(tmp, m, col, 2, static_cast<float>(i + 1), false);
        if (m < 3) continue;
        for (int j = j0; j < j1; ++j) {
            int k = clip(col, m, tmp, 3, static_cast<float>(j), true);
            k = clip(tmp, k, cell, 3, static_cast<float>(j + 1), false);
            EmitPolygon(cell, k, Vec2(static_cast<float>(i), static_cast<float>(j)));
        }
    }
}

}  // namespace engine
