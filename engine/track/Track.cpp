#include "engine/track/Track.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {

// Adds a component whose data is set before it wakes, as the loader does for components from data.
template <class T, class F> T& Attach(Object& o, F&& init) {
    auto c = std::make_unique<T>();
    init(*c);
    c->template NoteHooksOf<T>();
    T& ref = *c;
    o.AddComponent(std::move(c));
    return ref;
}

// Segments this close to vertical are walls of the line, not ground to put an edge band on.
constexpr float kSteep = 1e-3f;

// Adds a quad (a, b on top; b - drop, a - drop below) to an explicit mesh, counter-clockwise.
void AddQuad(MeshFilter& m, Vec2 a, Vec2 b, Vec2 aLow, Vec2 bLow, Color top, Color bottom) {
    const int i = static_cast<int>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {Vec3(aLow, 0), Vec3(bLow, 0), Vec3(b, 0), Vec3(a, 0)});
    m.colors.insert(m.colors.end(), {bottom, bottom, top, top});
    m.triangles.insert(m.triangles.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

void AttachRenderer(Object& o, const Material* material, int sortingOrder) {
    Attach<MeshRenderer>(o, [&](MeshRenderer& r) {
        r.sortingOrder = sortingOrder;
        if (material) r.SetSharedMaterial(material);
    });
}

}  // namespace

void Track::Describe(Schema<Track>& s) {
    s.Field("points", &Track::points);
    s.Field("style", &Track::style);
    s.Field("closed", &Track::closed);
    s.Field("bottom", &Track::bottom);
    s.Field("sides", &Track::sides);
    s.Field("walls", &Track::walls);
}

std::vector<Vec2> Track::FillOutline() const {
    if (closed || points.empty()) return points;
    std::vector<Vec2> out = points;
    out.push_back({points.back().x, bottom});
    out.push_back({points.front().x, bottom});
    return out;
}

std::vector<Vec4> Track::Pits() const {
    std::vector<Vec4> pits;
    if (closed) return pits;
    // A pit opens where the line drops straight down and closes where it next rises straight up.
    int open = -1;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec2 a = points[i], b = points[i + 1];
        if (std::abs(b.x - a.x) > kSteep) continue;
        if (b.y < a.y) {
            open = static_cast<int>(i);
        } else if (b.y > a.y && open >= 0) {
            float floor = b.y;
            for (size_t k = open + 1; k <= i; ++k) floor = std::min(floor, points[k].y);
            const float rim = std::min(points[open].y, b.y);
            if (rim > floor) pits.push_back({points[open].x, a.x, floor, rim});
            open = -1;
        }
    }
    return pits;
}

void Track::Build() {
    if (built_) return;
    built_ = true;
    const std::string where = object().Path() + " › Track";
    if (!style) {
        Log::Error("{}.style: no track style (name one from data/assets/track-styles.json)", where);
        return;
    }
    if (points.size() < (closed ? 3u : 2u)) {
        Log::Error("{}.points: {} points (a line needs 2, a closed outline 3)", where, points.size());
        return;
    }
    const TrackStyle& s = *style;
    Attach<EdgeCollider2D>(object(), [&](EdgeCollider2D& c) {
        c.friction = s.friction;
        c.bounciness = s.bounciness;
        if (closed) {
            c.points = points;
            c.loop = true;
            c.solidSide = EdgeCollider2D::SolidSide::Outside;
        } else if (sides) {
            c.points.clear();
            c.points.push_back({points.front().x, bottom});
            c.points.insert(c.points.end(), points.begin(), points.end());
            c.points.push_back({points.back().x, bottom});
        } else {
            c.points = points;
            c.solidSide = EdgeCollider2D::SolidSide::Above;
        }
    });
    Attach<MeshFilter>(object(), [&](MeshFilter& m) {
        m.outline = FillOutline();
        m.uvScale = s.fill.uvScale;
        if (s.fill.top != Color::White() || s.fill.bottom != Color::White()) {
            m.colors.assign(m.outline.size(), s.fill.top);
            if (!closed) m.colors[m.outline.size() - 1] = m.colors[m.outline.size() - 2] = s.fill.bottom;
        }
    });
    AttachRenderer(object(), s.fill.material, s.fill.sortingOrder);
    if (s.edge.enabled) BuildEdge(s);
    if (s.pit.enabled) BuildPits(s);
    if (s.walls.enabled && walls && !closed) BuildWalls(s);
}

void Track::BuildEdge(const TrackStyle& s) {
    Object& edge = engine().CreateObject("Edge", &object());
    MeshFilter& m = Attach<MeshFilter>(edge, [&](MeshFilter& f) {
        const size_t n = points.size();
        const size_t segments = closed ? n : n - 1;
        // Which way is up along the outline: a closed outline wound counter-clockwise has its outside
        // on the right of each segment, so its upward faces run right to left.
        float area = 0;
        if (closed)
            for (size_t i = 0; i < n; ++i) area += points[i].x * points[(i + 1) % n].y - points[(i + 1) % n].x * points[i].y;
        const Vec2 drop{0, s.edge.width};
        for (size_t i = 0; i < segments; ++i) {
            Vec2 a = points[i], b = points[(i + 1) % n];
            if (area > 0) std::swap(a, b);
            if (b.x - a.x <= kSteep) continue;
            AddQuad(f, a, b, a - drop, b - drop, s.edge.top, s.edge.bottom);
        }
    });
    if (m.vertices.empty()) {
        engine().Destroy(edge);
        return;
    }
    AttachRenderer(edge, nullptr, s.edge.sortingOrder);
}

void Track::BuildPits(const TrackStyle& s) {
    const std::vector<Vec4> pits = Pits();
    if (pits.empty()) return;
    Object& shade = engine().CreateObject("Pits", &object());
    Attach<MeshFilter>(shade, [&](MeshFilter& f) {
        for (const Vec4& p : pits) AddQuad(f, {p.x, p.w}, {p.y, p.w}, {p.x, p.z}, {p.y, p.z}, s.pit.top, s.pit.bottom);
    });
    AttachRenderer(shade, nullptr, s.pit.sortingOrder);
}

void Track::BuildWalls(const TrackStyle& s) {
    const float w = s.walls.width, h = s.walls.height;
    const float y = bottom + h / 2;
    for (auto [name, x] : {std::pair{"LeftWall", points.front().x - w / 2}, std::pair{"RightWall", points.back().x + w / 2}}) {
        Object& wall = engine().CreateObject(name, &object());
        wall.transform().SetLocalPosition({x, y, 0});
        Attach<BoxCollider2D>(wall, [&](BoxCollider2D& c) { c.size = {w, h}; });
        if (s.walls.color.a > 0)
            Attach<SpriteRenderer>(wall, [&](SpriteRenderer& r) {
                r.size = {w, h};
                r.color = s.walls.color;
                r.sortingOrder = s.walls.sortingOrder;
            });
    }
}

}  // namespace engine
