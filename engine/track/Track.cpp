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

// A convex polygon (counter-clockwise rim) as a fan from its centre.
void AddFan(MeshFilter& m, Vec2 centre, Color centreColor, const std::vector<Vec2>& rim, const std::vector<Color>& rimColors) {
    const int c = static_cast<int>(m.vertices.size());
    m.vertices.push_back(Vec3(centre, 0));
    m.colors.push_back(centreColor);
    for (size_t k = 0; k < rim.size(); ++k) {
        m.vertices.push_back(Vec3(rim[k], 0));
        m.colors.push_back(rimColors[k]);
    }
    const int n = static_cast<int>(rim.size());
    for (int k = 0; k < n; ++k) m.triangles.insert(m.triangles.end(), {c, c + 1 + k, c + 1 + (k + 1) % n});
}

void AddTriangle(MeshFilter& m, Vec2 a, Vec2 b, Vec2 c, Color ca, Color cb, Color cc) {
    const int i = static_cast<int>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {Vec3(a, 0), Vec3(b, 0), Vec3(c, 0)});
    m.colors.insert(m.colors.end(), {ca, cb, cc});
    m.triangles.insert(m.triangles.end(), {i, i + 1, i + 2});
}

Color Shade(Color c, float f) { return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a}; }
Color Mix(Color a, Color b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t}; }

// An irregular, slightly flattened stone of radius at most `r` around `c`, lit from above.
void AddStone(MeshFilter& m, Random& random, Vec2 c, float r, Color color) {
    const int sides = random.Range(5, 8);
    const float flat = random.Range(0.6f, 0.9f), turn = random.Range(0.0f, 6.2832f);
    std::vector<Vec2> rim;
    std::vector<Color> shades;
    for (int k = 0; k < sides; ++k) {
        const float a = turn + 6.2832f * (k + random.Range(-0.25f, 0.25f)) / sides;
        const float d = r * random.Range(0.75f, 1.0f);
        rim.push_back(c + Vec2(std::cos(a) * d, std::sin(a) * d * flat));
        // Lit from above in two tones, so each row of a small stone stays one or two runs.
        shades.push_back(std::sin(a) > 0.3f ? Shade(color, 1.12f) : color);
    }
    // A fan from a rim corner: every corner on the outline lets the software path fill it by its
    // outline instead of triangle by triangle.
    const int first = static_cast<int>(m.vertices.size());
    for (int k = 0; k < sides; ++k) {
        m.vertices.push_back(Vec3(rim[static_cast<size_t>(k)], 0));
        m.colors.push_back(shades[static_cast<size_t>(k)]);
    }
    for (int k = 1; k + 1 < sides; ++k) m.triangles.insert(m.triangles.end(), {first, first + k, first + k + 1});
}

void AttachRenderer(Object& o, const Material* material, int sortingOrder) {
    Attach<MeshRenderer>(o, [&](MeshRenderer& r) {
        r.sortingOrder = sortingOrder;
        if (material) r.SetSharedMaterial(material);
    });
}

// A child of `parent` drawing the mesh `fill` builds, or nothing at all when it builds none.
template <class F> void AddMeshPart(Engine& engine, Object& parent, const char* name, int sortingOrder, F&& fill) {
    Object& part = engine.CreateObject(name, &parent);
    const MeshFilter& m = Attach<MeshFilter>(part, fill);
    if (m.vertices.empty()) {
        engine.Destroy(part);
        return;
    }
    AttachRenderer(part, nullptr, sortingOrder);
}

// Fine detail along a whole level is thousands of triangles; the renderer handles a mesh whole, so
// it comes in chunks `kChunk` wide ("Chunk" children of a `name` child), and those off screen are
// skipped. Triangles go to the chunk of their middle. With `byColour`, for parts whose pieces never
// overlap, each chunk is cut further into one mesh per colour: a one-colour mesh is filled without
// blending colours across its rows, and its edges off screen are skipped.
constexpr float kChunk = 12;

template <class F> void AddChunkedPart(Engine& engine, Object& parent, const char* name, int sortingOrder, F&& fill, bool byColour = false) {
    MeshFilter all;
    fill(all);
    if (all.triangles.empty()) return;
    struct Place {
        int chunk, colour;
        size_t first;  // first index of the triangle
    };
    std::vector<Place> order;
    std::vector<Color> colours;
    for (size_t t = 0; t + 2 < all.triangles.size(); t += 3) {
        float x = 0;
        for (size_t k = 0; k < 3; ++k) x += all.vertices[static_cast<size_t>(all.triangles[t + k])].x / 3;
        int colour = 0;
        if (byColour) {
            const Color c = all.colors[static_cast<size_t>(all.triangles[t])];
            colour = static_cast<int>(std::find(colours.begin(), colours.end(), c) - colours.begin());
            if (colour == static_cast<int>(colours.size())) colours.push_back(c);
        }
        order.push_back({static_cast<int>(std::floor(x / kChunk)), colour, t});
    }
    std::stable_sort(order.begin(), order.end(), [](const Place& a, const Place& b) { return a.chunk != b.chunk ? a.chunk < b.chunk : a.colour < b.colour; });
    Object& part = engine.CreateObject(name, &parent);
    std::vector<int> remap(all.vertices.size(), -1);
    for (size_t i = 0; i < order.size();) {
        const int chunk = order[i].chunk, colour = order[i].colour;
        std::vector<int> used;
        Object& piece = engine.CreateObject("Chunk", &part);
        Attach<MeshFilter>(piece, [&](MeshFilter& f) {
            for (; i < order.size() && order[i].chunk == chunk && order[i].colour == colour; ++i)
                for (size_t k = 0; k < 3; ++k) {
                    const int v = all.triangles[order[i].first + k];
                    if (remap[static_cast<size_t>(v)] < 0) {
                        remap[static_cast<size_t>(v)] = static_cast<int>(f.vertices.size());
                        f.vertices.push_back(all.vertices[static_cast<size_t>(v)]);
                        f.colors.push_back(all.colors[static_cast<size_t>(v)]);
                        used.push_back(v);
                    }
                    f.triangles.push_back(remap[static_cast<size_t>(v)]);
                }
        });
        for (int v : used) remap[static_cast<size_t>(v)] = -1;
        AttachRenderer(piece, nullptr, sortingOrder);
    }
}

}  // namespace

bool InsidePolygon(Vec2 p, const std::vector<Vec2>& poly) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

float DistanceToOutline(Vec2 p, const std::vector<Vec2>& poly) {
    float best = 1e30f;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 a = poly[j], ab = poly[i] - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, glm::length(p - (a + ab * t)));
    }
    return best;
}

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

uint64_t Track::Seed(uint64_t salt) const {
    uint64_t seed = 1469598103934665603ull;
    for (const Vec2& p : points) seed = (seed ^ static_cast<uint64_t>(static_cast<int64_t>(p.x * 16 + p.y * 1024))) * 1099511628211ull;
    return seed ^ salt;
}

std::vector<std::pair<Vec2, Vec2>> Track::UpwardFaces() const {
    std::vector<std::pair<Vec2, Vec2>> faces;
    const size_t n = points.size();
    const size_t segments = closed ? n : n - 1;
    // Which way is up along the outline: a closed outline wound counter-clockwise has its outside
    // on the right of each segment, so its upward faces run right to left.
    float area = 0;
    if (closed)
        for (size_t i = 0; i < n; ++i) area += points[i].x * points[(i + 1) % n].y - points[(i + 1) % n].x * points[i].y;
    for (size_t i = 0; i < segments; ++i) {
        Vec2 a = points[i], b = points[(i + 1) % n];
        if (area > 0) std::swap(a, b);
        if (b.x - a.x <= kSteep) continue;
        faces.push_back({a, b});
    }
    return faces;
}

std::vector<float> Track::Occupied() const {
    // Hazards, pickups, checkpoints and platforms have colliders, signs and landmarks are drawn. Kill
    // zones well below the line (pits, the floor of the level) do not count, nor does what hangs under
    // the camera (the backdrop) or belongs to a track.
    std::vector<float> taken;
    const Vec3 origin = transform().position();
    auto collect = [&](auto&& self, const Object& o) -> void {
        if (&o == &object() || o.Get<Track>() || o.CompareTag("MainCamera")) return;
        const bool there = o.Get<Collider2D>() || o.Get<SpriteRenderer>() || o.Get<MeshRenderer>();
        if (there && o.transform().position().y > origin.y + bottom + 4) taken.push_back(o.transform().position().x - origin.x);
        for (const Object* c : o.children()) self(self, *c);
    };
    for (const Object* root : engine().roots()) collect(collect, *root);
    return taken;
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
            std::vector<Vec2>& outline = c.points.Edit();
            outline.clear();
            outline.push_back({points.front().x, bottom});
            outline.insert(outline.end(), points.begin(), points.end());
            outline.push_back({points.back().x, bottom});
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
    if (s.strata.enabled && !closed) BuildStrata(s);
    if (s.stones.enabled) BuildStones(s);
    if (s.edge.enabled) BuildEdge(s);
    if (s.surface.enabled) BuildSurface(s);
    if (s.pit.enabled) BuildPits(s);
    if (s.walls.enabled && walls && !closed) BuildWalls(s);
    if (s.decor.enabled && !closed) BuildDecor(s);
}

void Track::BuildEdge(const TrackStyle& s) {
    const TrackStyle::Edge& e = s.edge;
    const Vec2 drop{0, e.width};
    if (!e.lipped) {
        AddMeshPart(engine(), object(), "Edge", e.sortingOrder, [&](MeshFilter& f) {
            for (auto [a, b] : UpwardFaces()) AddQuad(f, a, b, a - drop, b - drop, e.top, e.bottom);
        });
        return;
    }
    // Three strips per face: in chunks, like the other detail.
    AddChunkedPart(engine(), object(), "Edge", e.sortingOrder, [&](MeshFilter& f) {
        const Vec2 lip{0, e.lip};
        for (auto [a, b] : UpwardFaces()) {
            AddQuad(f, a, b, a - lip, b - lip, e.highlight, e.highlight);
            AddQuad(f, a - lip, b - lip, a - drop, b - drop, e.top, e.bottom);
            AddQuad(f, a - drop, b - drop, a - drop - lip, b - drop - lip, e.shadow, e.shadow);
        }
    });
}

void Track::BuildStrata(const TrackStyle& s) {
    const TrackStyle::Strata& st = s.strata;
    const float step = st.wavelength / 4;
    const float pi2 = 6.2832f;
    AddChunkedPart(engine(), object(), "Strata", st.sortingOrder, [&](MeshFilter& f) {
        // The fill's gradient runs from the line down to the bottom; a band is its colour at the band's
        // depth under the line's mean height, shaded. One colour per band, so the software path fills
        // each of its rows in one run.
        float mean = 0;
        for (const Vec2& p : points) mean += p.y / static_cast<float>(points.size());
        const float span = std::max(0.01f, mean - bottom);
        std::vector<Color> colors;
        for (const TrackStyle::Stratum& band : st.bands)
            colors.push_back(Shade(Mix(s.fill.top, s.fill.bottom, std::clamp((band.depth + band.width / 2) / span, 0.0f, 1.0f)), band.shade));
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const Vec2 a = points[i], b = points[i + 1];
            if (b.x - a.x <= kSteep) continue;
            const int pieces = std::max(1, static_cast<int>(std::ceil((b.x - a.x) / step)));
            for (int j = 0; j < pieces; ++j) {
                const float x0 = a.x + (b.x - a.x) * j / pieces, x1 = a.x + (b.x - a.x) * (j + 1) / pieces;
                const float s0 = a.y + (b.y - a.y) * j / pieces, s1 = a.y + (b.y - a.y) * (j + 1) / pieces;
                for (size_t k = 0; k < st.bands.size(); ++k) {
                    const TrackStyle::Stratum& band = st.bands[k];
                    const float phase = 1.7f * static_cast<float>(k);
                    // Never above the line, never below the bottom.
                    const float t0 = std::min(s0 - 0.02f, s0 - band.depth + st.wave * std::sin(pi2 * x0 / st.wavelength + phase));
                    const float t1 = std::min(s1 - 0.02f, s1 - band.depth + st.wave * std::sin(pi2 * x1 / st.wavelength + phase));
                    const float l0 = std::max(bottom + 0.02f, t0 - band.width), l1 = std::max(bottom + 0.02f, t1 - band.width);
                    if (t0 <= l0 || t1 <= l1) continue;
                    AddQuad(f, {x0, t0}, {x1, t1}, {x0, l0}, {x1, l1}, colors[k], colors[k]);
                }
            }
        }
    }, true);
}

void Track::BuildStones(const TrackStyle& s) {
    const TrackStyle::Stones& st = s.stones;
    const std::vector<Vec2> outline = FillOutline();
    float lo = 1e30f, hi = -1e30f;
    for (const Vec2& p : outline) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    // Stones start under the edge band, so the band and its lip stay clean.
    const float under = s.edge.enabled ? s.edge.width + (s.edge.lipped ? s.edge.lip : 0) : 0.05f;
    const std::vector<std::pair<Vec2, Vec2>> faces = UpwardFaces();
    auto topAt = [&](float x, float& top) {
        bool found = false;
        for (auto [a, b] : faces)
            if (x >= a.x && x <= b.x) {
                const float y = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
                top = found ? std::max(top, y) : y;
                found = true;
            }
        return found;
    };
    Random random(Seed(0x570e5));
    const int wanted = static_cast<int>(st.density * (hi - lo));
    AddChunkedPart(engine(), object(), "Stones", st.sortingOrder, [&](MeshFilter& f) {
        int placed = 0;
        for (int attempt = 0; attempt < wanted * 3 && placed < wanted; ++attempt) {
            const float x = random.Range(lo, hi);
            const float u = random.Value();
            const float r = random.Range(st.size.x, st.size.y);
            const float crackRoll = random.Value();
            const size_t shade = static_cast<size_t>(random.Range(0, static_cast<int>(st.colors.size())));
            float top = 0;
            if (!topAt(x, top)) continue;
            // Most lie just under the band, fewer deeper down.
            const Vec2 c{x, top - under - st.depth * u * u - r};
            // Wholly inside the fill: its centre inside and every part of it nearer the centre than the
            // outline is; so pits, dips and the bottom stay clean.
            if (!InsidePolygon(c, outline) || DistanceToOutline(c, outline) < r + 0.02f) continue;
            ++placed;
            if (crackRoll >= st.cracks) {
                AddStone(f, random, c, r, st.colors[shade]);
                continue;
            }
            // A crack: a thin zigzag across the disc.
            const float t = std::max(0.02f, 0.12f * r);
            Vec2 prev{c.x - 0.8f * r, c.y + random.Range(-0.3f, 0.3f) * r};
            for (int k = 1; k <= 3; ++k) {
                const Vec2 next{c.x + (-0.8f + 1.6f * k / 3) * r, c.y + random.Range(-0.3f, 0.3f) * r};
                const Vec2 half{0, t / 2};
                AddQuad(f, prev + half, next + half, prev - half, next - half, st.crackColor, st.crackColor);
                prev = next;
            }
        }
    });
}

void Track::BuildSurface(const TrackStyle& s) {
    const TrackStyle::Surface& su = s.surface;
    const float band = s.edge.enabled ? s.edge.width : 0.3f;
    const float lip = s.edge.enabled && s.edge.lipped ? s.edge.lip : 0;
    // Pits and dips stay clean, and so does the ground under other objects (hazards stay in sight).
    const std::vector<Vec4> pits = Pits(0);
    const std::vector<float> taken = Occupied();
    Random random(Seed(0x5c4f));
    AddChunkedPart(engine(), object(), "Surface", su.sortingOrder, [&](MeshFilter& f) {
        for (auto [a, b] : UpwardFaces()) {
            const Vec2 along = glm::normalize(b - a), up{-along.y, along.x};
            const float length = glm::length(b - a);
            for (float d = random.Range(0.0f, su.spacing.y); d < length; d += random.Range(su.spacing.x, su.spacing.y)) {
                const Vec2 p = a + along * d;
                const float size = random.Range(su.size.x, su.size.y);
                const float shade = random.Value();
                const float wide = size * random.Range(3.0f, 5.0f);
                // Nothing hangs over the end of its face (a corner, a drop into a pit).
                const float reach = su.kind == TrackStyle::SurfaceKind::Grass    ? 0.2f
                                    : su.kind == TrackStyle::SurfaceKind::Lumps  ? wide / 2
                                    : su.kind == TrackStyle::SurfaceKind::Rubble ? size
                                                                                 : 0.0f;
                bool clear = d >= reach && d <= length - reach;
                for (const Vec4& pit : pits) clear = clear && (p.x < pit.x - 0.3f || p.x > pit.y + 0.3f);
                for (float t : taken) clear = clear && std::abs(p.x - t) > 1.0f;
                if (!clear) continue;
                const Color c = Mix(su.color, su.color2, shade);
                switch (su.kind) {
                case TrackStyle::SurfaceKind::Grass: {
                    // A tuft: two or three thin blades leaning apart, dark at the root.
                    const int blades = random.Range(2, 3);
                    for (int k = 0; k < blades; ++k) {
                        const Vec2 root = p + along * (0.06f * (k - 1));
                        const float lean = random.Range(-0.08f, 0.08f) + 0.05f * (k - 1);
                        const float h = size * random.Range(0.7f, 1.0f);
                        AddTriangle(f, root - along * 0.025f - up * 0.03f, root + along * 0.025f - up * 0.03f,
                                    root + up * h + along * lean, su.color2, su.color2, c);
                    }
                    break;
                }
                case TrackStyle::SurfaceKind::Ripples:
                case TrackStyle::SurfaceKind::Shine: {
                    // A thin streak inside the band, bowed a little: ripples lie deeper, shine just under the lip.
                    const bool ripple = su.kind == TrackStyle::SurfaceKind::Ripples;
                    const float depth = ripple ? lip + random.Range(0.3f, 0.7f) * (band - lip) : lip + 0.03f + 0.25f * band * shade;
                    const float thick = ripple ? 0.035f : 0.025f;
                    const float half = std::min(size, length - d) / 2;
                    if (half <= 0.05f) break;
                    const Vec2 mid = p + along * half - up * depth;
                    const Vec2 l = mid - along * half - up * (ripple ? 0.02f : 0.0f), r = mid + along * half - up * (ripple ? 0.02f : 0.0f);
                    const Vec2 t{0, thick / 2};
                    AddQuad(f, l + t, mid + t, l - t, mid - t, c, c);
                    AddQuad(f, mid + t, r + t, mid - t, r - t, c, c);
                    break;
                }
                case TrackStyle::SurfaceKind::Lumps: {
                    // A low mound of snow on the line, its foot sunk into the band.
                    const float w = wide;
                    std::vector<Vec2> rim;
                    std::vector<Color> shades;
                    for (int k = 0; k <= 6; ++k) {
                        const float ang = 3.1416f * k / 6;
                        rim.push_back(p + along * (w / 2 * std::cos(ang)) + up * (size * std::sin(ang) - 0.04f));
                        shades.push_back(k == 0 || k == 6 ? su.color2 : su.color);
                    }
                    std::reverse(rim.begin(), rim.end());
                    AddFan(f, p - up * 0.04f, Mix(su.color, su.color2, 0.5f), rim, shades);
                    break;
                }
                case TrackStyle::SurfaceKind::Rubble:
                    // A pebble half sunk into the line.
                    AddStone(f, random, p - up * (size * 0.3f), size, c);
                    break;
                }
            }
        }
    });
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
    const std::vector<float> taken = Occupied();

    std::vector<const Template*> props;
    for (const std::string& name : s.decor.props) {
        const Template* t = engine().sceneSource() ? engine().sceneSource()->FindTemplate(name) : nullptr;
        if (t) props.push_back(t);
        else Log::Error("{} › Track: the decor of style \"{}\" names no template \"{}\"", object().Path(), s.name, name);
    }
    if (props.empty()) return;

    // Seeded by the line itself: the same track always gets the same props, whatever ran before.
    Random random(Seed(0));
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
