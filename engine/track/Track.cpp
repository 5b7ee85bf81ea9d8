#include "engine/track/Track.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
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

std::vector<Vec4> Track::Pits(float minDepth) const {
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
            if (rim > floor && rim - floor >= minDepth) pits.push_back({points[open].x, a.x, floor, rim});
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
    if (s.decor.enabled && !closed) BuildDecor(s);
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
    const std::vector<Vec4> pits = Pits(s.pit.minDepth);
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

void Track::BuildDecor(const TrackStyle& s) {
    // Where other things are: hazards, pickups, checkpoints and platforms have colliders, signs and
    // landmarks are drawn. Kill zones well below the line (pits, the floor of the level) do not keep
    // props away, nor does what hangs under the camera (the backdrop) or belongs to a track.
    std::vector<float> taken;
    const Vec3 origin = transform().position();
    auto collect = [&](auto&& self, const Object& o) -> void {
        if (&o == &object() || o.Get<Track>() || o.CompareTag("MainCamera")) return;
        const bool there = o.Get<Collider2D>() || o.Get<SpriteRenderer>() || o.Get<MeshRenderer>();
        if (there && o.transform().position().y > origin.y + bottom + 4) taken.push_back(o.transform().position().x - origin.x);
        for (const Object* c : o.children()) self(self, *c);
    };
    for (const Object* root : engine().roots()) collect(collect, *root);

    std::vector<const Template*> props;
    for (const std::string& name : s.decor.props) {
        const Template* t = engine().sceneSource() ? engine().sceneSource()->FindTemplate(name) : nullptr;
        if (t) props.push_back(t);
        else Log::Error("{} › Track: the decor of style \"{}\" names no template \"{}\"", object().Path(), s.name, name);
    }
    if (props.empty()) return;

    // Seeded by the line itself: the same track always gets the same props, whatever ran before.
    uint64_t seed = 1469598103934665603ull;
    for (const Vec2& p : points) seed = (seed ^ static_cast<uint64_t>(static_cast<int64_t>(p.x * 16 + p.y * 1024))) * 1099511628211ull;
    Random random(seed);
    const std::vector<Vec4> pits = Pits();
    const float margin = 3;
    Object* holder = nullptr;
    float x = points.front().x + margin + random.Range(0.0f, s.decor.spacing.y);
    for (size_t i = 0; i + 1 < points.size() && x < points.back().x - margin; ++i) {
        const Vec2 a = points[i], b = points[i + 1];
        for (; x < b.x && x < points.back().x - margin; x += random.Range(s.decor.spacing.x, s.decor.spacing.y)) {
            if (x < a.x || b.x - a.x <= kSteep) continue;
            const float slope = (b.y - a.y) / (b.x - a.x);
            if (std::abs(slope) > 0.35f) continue;
            bool clear = true;
            for (const Vec4& p : pits) clear = clear && (x < p.x - 1.5f || x > p.y + 1.5f);
            for (float t : taken) clear = clear && std::abs(x - t) > s.decor.clearance;
            if (!clear) continue;
            const Template& prop = *props[static_cast<size_t>(random.Range(0, static_cast<int>(props.size())))];
            const float scale = random.Range(s.decor.scale.x, s.decor.scale.y);
            if (!holder) holder = &engine().CreateObject("Decor", &object());
            // A little into the ground, so the edge band hides where a prop meets it.
            const Vec3 at = transform().TransformPoint({x, a.y + slope * (x - a.x) - 0.15f, 0});
            if (Object* o = engine().Spawn(prop, at, Quat(1, 0, 0, 0), holder)) o->transform().SetLocalScale(o->transform().localScale() * scale);
        }
    }
}

}  // namespace engine
