#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

float TriangleArea(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c) {
    return std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
}

// Sum of drawn area and checks that every uv lies in 0..1 (SDL rejects anything else).
float CoveredArea(const DrawList& list) {
    float area = 0;
    for (const DrawCommand& c : list.commands())
        for (uint32_t i = 0; i < c.indexCount; i += 3) {
            const DrawVertex* v = list.vertices().data() + c.firstVertex;
            const int* idx = list.indices().data() + c.firstIndex + i;
            area += TriangleArea(v[idx[0]], v[idx[1]], v[idx[2]]);
        }
    for (const DrawVertex& v : list.vertices()) {
        EXPECT_GE(v.u, 0.0f);
        EXPECT_LE(v.u, 1.0f);
        EXPECT_GE(v.v, 0.0f);
        EXPECT_LE(v.v, 1.0f);
    }
    return area;
}

TEST(DrawList, TiledRectangleIsCutAtEveryWholeRepeat) {
    Texture tex("t", 8, 8, Texture::Wrap::Repeat);
    DrawList list;
    list.Begin(1000, 1000);
    list.SetState(&tex, BlendMode::Alpha);
    // u from 0.5 to 3.0 over 250 pixels: pieces [0.5,1], [1,2], [2,3].
    list.AddTiledRect(0, 0, 250, 100, {0.5f, 0}, {3.0f, 1}, {});
    EXPECT_EQ(list.vertices().size(), 12u);
    EXPECT_NEAR(CoveredArea(list), 250 * 100, 1e-2f);
    EXPECT_NEAR(list.vertices()[1].x, 50, 1e-3f) << "first cut where u reaches 1";
    EXPECT_NEAR(list.vertices()[0].u, 0.5f, 1e-6f);
    EXPECT_NEAR(list.vertices()[4 + 1].u, 1.0f, 1e-6f);
}

TEST(DrawList, RectanglesAreClippedToTheScreenWithMatchingUvs) {
    DrawList list;
    list.Begin(100, 100);
    list.AddRect(-50, 50, 50, 150, {0, 0}, {1, 1}, {});
    ASSERT_EQ(list.vertices().size(), 4u);
    EXPECT_EQ(list.vertices()[0].x, 0);
    EXPECT_EQ(list.vertices()[0].u, 0.5f);
    EXPECT_EQ(list.vertices()[2].y, 100);
    EXPECT_EQ(list.vertices()[2].v, 0.5f);
    list.AddRect(200, 0, 300, 10, {0, 0}, {1, 1}, {});
    EXPECT_EQ(list.vertices().size(), 4u) << "fully outside: nothing";
    EXPECT_FALSE(list.commands()[0].hasTriangles) << "only rectangles: the software blit path";
}

TEST(DrawList, RoomKeptAtALoadGrowsOnlyWhenABufferOutgrewIt) {
    // Every scene load keeps room after its first draw; a buffer that fits must not double each time.
    DrawList list;
    auto draw = [&](int rects) {
        list.Begin(100, 100);
        for (int i = 0; i < rects; ++i) list.AddRect(0, 0, 10, 10, {0, 0}, {1, 1}, {});
    };
    draw(40);
    list.KeepRoom();
    const size_t room = list.vertices().capacity();
    EXPECT_GE(room, 2 * 160u);
    for (int load = 0; load < 5; ++load) {
        draw(40);
        list.KeepRoom();
    }
    EXPECT_EQ(list.vertices().capacity(), room);
    draw(200);  // outgrows it
    list.KeepRoom();
    EXPECT_GE(list.vertices().capacity(), 2 * 800u);
}

TEST(DrawList, TriangleWithRepeatingUvsIsCutIntoTilesOfTheSameArea) {
    Texture tex("t", 8, 8, Texture::Wrap::Repeat);
    DrawList list;
    list.Begin(1000, 1000);
    list.SetState(&tex, BlendMode::Alpha);
    const Vec2 p[3] = {{100, 100}, {700, 150}, {300, 800}};
    const Vec2 uv[3] = {{-0.3f, 0.2f}, {2.6f, 0.4f}, {1.1f, 3.3f}};
    const Rgba8 c[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    list.AddTriangle(p, uv, c);
    const float full = std::abs((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x)) * 0.5f;
    EXPECT_GT(list.vertices().size(), 3u);
    EXPECT_NEAR(CoveredArea(list), full, full * 1e-4f);
}

TEST(DrawList, StateChangesStartNewBatchesAndEqualStatesShareOne) {
    Texture a("a", 1, 1), b("b", 1, 1);
    DrawList list;
    list.Begin(100, 100);
    list.SetState(&a, BlendMode::Alpha);
    list.AddRect(0, 0, 10, 10, {0, 0}, {1, 1}, {});
    list.SetState(&a, BlendMode::Alpha);
    list.AddRect(10, 0, 20, 10, {0, 0}, {1, 1}, {255, 255, 255, 100});
    list.SetState(&b, BlendMode::Alpha);
    list.AddRect(20, 0, 30, 10, {0, 0}, {1, 1}, {});
    ClipRect clip{0, 0, 5, 5};
    list.SetClip(&clip);
    list.AddRect(0, 0, 10, 10, {0, 0}, {1, 1}, {});
    ASSERT_EQ(list.commands().size(), 3u);
    EXPECT_EQ(list.commands()[0].indexCount, 12u);
    EXPECT_EQ(list.commands()[0].minAlpha, 100);
    EXPECT_TRUE(list.commands()[2].clipped);
    EXPECT_EQ(list.vertices()[list.vertices().size() - 2].x, 5) << "clipped on the CPU as well";
}

}  // namespace

namespace {

// Pixels covered by the rectangles of a draw list (rectangles only), counting overlaps twice.
std::vector<int> Coverage(const DrawList& list, int w, int h) {
    std::vector<int> cover(static_cast<size_t>(w) * h, 0);
    for (const DrawCommand& c : list.commands()) {
        EXPECT_FALSE(c.hasTriangles);
        for (uint32_t i = 0; i < c.vertexCount; i += 4) {
            const DrawVertex& a = list.vertices()[c.firstVertex + i];
            const DrawVertex& b = list.vertices()[c.firstVertex + i + 2];
            for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
                for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) ++cover[static_cast<size_t>(y) * w + x];
        }
    }
    return cover;
}

TEST(DrawList, FlatMeshOnTheSoftwarePathCoversEachPixelCentreOnce) {
    // A concave fan of triangles sharing edges, partly off screen.
    const std::vector<Vec2> pts = {{10, 10}, {90, 15}, {70, 60}, {40, 30}, {5, 70}, {-20, 40}};
    const std::vector<int> tris = {0, 1, 3, 1, 2, 3, 0, 3, 4, 0, 4, 5};
    DrawList list;
    list.Begin(100, 80);
    list.SetPixelSnap(true);
    list.SetState(nullptr, BlendMode::Alpha);
    list.AddFlatMesh(pts, tris, {10, 20, 30, 255});
    auto cover = Coverage(list, 100, 80);
    auto inside = [&](float x, float y) {
        for (size_t t = 0; t < tris.size(); t += 3) {
            Vec2 a = pts[tris[t]], b = pts[tris[t + 1]], c = pts[tris[t + 2]];
            auto side = [](Vec2 o, Vec2 p, Vec2 q) { return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x); };
            float d1 = side(a, b, {x, y}), d2 = side(b, c, {x, y}), d3 = side(c, a, {x, y});
            if ((d1 > 1e-3f && d2 > 1e-3f && d3 > 1e-3f) || (d1 < -1e-3f && d2 < -1e-3f && d3 < -1e-3f)) return true;
        }
        return false;
    };
    int covered = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            const int n = cover[static_cast<size_t>(y) * 100 + x];
            EXPECT_LE(n, 1) << "pixel " << x << "," << y << " drawn twice";
            covered += n;
            if (inside(x + 0.5f, y + 0.5f)) {
                EXPECT_EQ(n, 1) << "pixel " << x << "," << y << " left out";
            }
        }
    EXPECT_GT(covered, 1500);
}

TEST(DrawList, FlatMeshStraightSidedPartsBecomeSingleRectangles) {
    // A 60x40 rectangle made of two triangles: one block, not 40 rows.
    const std::vector<Vec2> pts = {{10, 10}, {70, 10}, {70, 50}, {10, 50}};
    const std::vector<int> tris = {0, 1, 2, 0, 2, 3};
    DrawList list;
    list.Begin(100, 100);
    list.SetPixelSnap(true);
    list.AddFlatMesh(pts, tris, {});
    ASSERT_EQ(list.vertices().size(), 4u);
    EXPECT_EQ(list.vertices()[0].x, 10);
    EXPECT_EQ(list.vertices()[2].y, 50);
    list.Begin(100, 100);
    list.SetPixelSnap(false);
    list.AddFlatMesh(pts, tris, {});
    EXPECT_TRUE(list.commands()[0].hasTriangles) << "without snapping it stays triangles";
}

TEST(DrawList, SoftwarePathKeepsEachWayOfBlittingATextureInItsOwnBatch) {
    Texture tex("t", 16, 16);
    DrawList list;
    list.Begin(100, 100);
    list.SetPixelSnap(true);
    list.SetState(&tex, BlendMode::Alpha);
    list.AddRect(0, 0, 16, 16, {0, 0}, {1, 1}, {});                // unscaled, untinted
    list.AddRect(20, 0, 36, 16, {0, 0}, {1, 1}, {});               // same way: same batch
    list.AddRect(40, 0, 56, 16, {0, 0}, {1, 1}, {255, 0, 0, 255});  // tinted
    list.AddRect(60, 0, 92, 32, {0, 0}, {1, 1}, {255, 0, 0, 255});  // tinted and scaled
    list.AddRect(0, 40, 16, 56, {0, 0}, {1, 1}, {255, 255, 255, 128});  // faded
    const Vec2 p[3] = {{0, 60}, {10, 60}, {0, 70}}, uv[3] = {{0, 0}, {1, 0}, {0, 1}};
    const Rgba8 c[3] = {};
    list.AddTriangle(p, uv, c);  // triangles never join a rectangle batch
    ASSERT_EQ(list.commands().size(), 5u);
    EXPECT_EQ(list.commands()[0].variant, 0);
    EXPECT_EQ(list.commands()[0].indexCount, 12u);
    EXPECT_EQ(list.commands()[1].variant, DrawCommand::kTinted);
    EXPECT_EQ(list.commands()[2].variant, DrawCommand::kTinted | DrawCommand::kScaled);
    EXPECT_EQ(list.commands()[3].variant, DrawCommand::kFaded);
    EXPECT_TRUE(list.commands()[4].hasTriangles);
    EXPECT_FALSE(list.commands()[4].hasRects);
}

// The colour each pixel was filled with (rectangles only); alpha 0 where nothing was drawn.
std::vector<Rgba8> Painted(const DrawList& list, int w, int h) {
    std::vector<Rgba8> out(static_cast<size_t>(w) * h, Rgba8{0, 0, 0, 0});
    for (const DrawCommand& c : list.commands())
        for (uint32_t i = 0; i < c.vertexCount; i += 4) {
            const DrawVertex& a = list.vertices()[c.firstVertex + i];
            const DrawVertex& b = list.vertices()[c.firstVertex + i + 2];
            for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
                for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) out[static_cast<size_t>(y) * w + x] = a.color;
        }
    return out;
}

// The colour blended across the triangle holding (x, y), as a GPU would shade it; false outside.
bool ShadeAt(const std::vector<Vec2>& pts, const std::vector<int>& tris, const std::vector<Rgba8>& cols, float x, float y, float out[4]) {
    for (size_t t = 0; t < tris.size(); t += 3) {
        const Vec2 a = pts[tris[t]], b = pts[tris[t + 1]], c = pts[tris[t + 2]];
        const float det = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        const float wb = ((x - a.x) * (c.y - a.y) - (y - a.y) * (c.x - a.x)) / det;
        const float wc = ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / det;
        const float wa = 1 - wb - wc;
        if (wa < 1e-3f || wb < 1e-3f || wc < 1e-3f) continue;
        const Rgba8 ca = cols[tris[t]], cb = cols[tris[t + 1]], cc = cols[tris[t + 2]];
        out[0] = wa * ca.r + wb * cb.r + wc * cc.r;
        out[1] = wa * ca.g + wb * cb.g + wc * cc.g;
        out[2] = wa * ca.b + wb * cb.b + wc * cc.b;
        out[3] = wa * ca.a + wb * cb.a + wc * cc.a;
        return true;
    }
    return false;
}

TEST(DrawList, ShadedMeshOnTheSoftwarePathFillsEachPixelOnceInItsBlendedColour) {
    struct Case {
        const char* name;
        std::vector<Vec2> pts;
        std::vector<int> tris;
        std::vector<Rgba8> cols;
    };
    const Rgba8 top{90, 170, 60, 255}, bottom{40, 70, 30, 255};
    const std::vector<Case> cases = {
        // A ground outline as a track fills it: the line on top, two corners below, ear-clipped into
        // slivers; colours only on the outline.
        {"ground outline", {{-10, 20}, {30, 30}, {60, 15}, {110, 25}, {110, 90}, {-10, 90}}, {0, 1, 5, 1, 2, 5, 2, 4, 5, 2, 3, 4},
         {top, top, top, top, bottom, bottom}},
        // A fan round a centre that has a colour of its own (a glow): blended triangle by triangle.
        {"centre vertex", {{50, 40}, {80, 40}, {65, 66}, {35, 66}, {20, 40}, {35, 14}, {65, 14}},
         {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 1},
         {{255, 240, 200, 255}, {200, 80, 40, 120}, {200, 80, 40, 120}, {200, 80, 40, 120}, {200, 80, 40, 120}, {200, 80, 40, 120},
          {200, 80, 40, 120}}},
        // Two triangles wound opposite ways that overlap: still drawn once where they overlap.
        {"opposite windings", {{10, 10}, {60, 10}, {10, 60}, {30, 20}, {30, 70}, {80, 70}}, {0, 1, 2, 3, 4, 5},
         {top, top, top, top, top, top}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list;
        list.Begin(100, 80);
        list.SetPixelSnap(true);
        list.SetState(nullptr, BlendMode::Alpha);
        list.AddShadedMesh(c.pts, c.tris, c.cols);
        const auto cover = Coverage(list, 100, 80);
        const auto painted = Painted(list, 100, 80);
        int checked = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x) {
                const size_t at = static_cast<size_t>(y) * 100 + x;
                ASSERT_LE(cover[at], 1) << "pixel " << x << "," << y << " drawn twice";
                float want[4];
                if (!ShadeAt(c.pts, c.tris, c.cols, x + 0.5f, y + 0.5f, want)) continue;
                ASSERT_EQ(cover[at], 1) << "pixel " << x << "," << y << " left out";
                if (std::string(c.name) == "ground outline") {
                    // Blended along the outline: each row runs from the left wall's shade at that height
                    // towards the line's, so it lies between the wall and the top colour.
                    const float wall = std::min<float>(top.g, top.g + (bottom.g - top.g) * (y + 0.5f - 20) / 70);
                    EXPECT_GE(painted[at].g, wall - 1) << "pixel " << x << "," << y;
                    EXPECT_LE(painted[at].g, top.g) << "pixel " << x << "," << y;
                } else {
                    EXPECT_NEAR(painted[at].r, want[0], 1.01) << "pixel " << x << "," << y;
                    EXPECT_NEAR(painted[at].g, want[1], 1.01) << "pixel " << x << "," << y;
                    EXPECT_NEAR(painted[at].a, want[3], 1.01) << "pixel " << x << "," << y;
                }
                ++checked;
            }
        EXPECT_GT(checked, 800);
        if (std::string(c.name) == "ground outline") {
            EXPECT_LT(painted[79 * 100 + 50].g + 15, painted[32 * 100 + 50].g) << "darker towards the bottom";
        }
    }
}

TEST(DrawList, ShadedMeshBandsOfOneShadeBecomeSingleRectangles) {
    // A 200x100 rectangle shading from 0 to 40 down its height: about one rectangle per shade, not one
    // per row or per pixel.
    const std::vector<Vec2> pts = {{0, 0}, {200, 0}, {200, 100}, {0, 100}};
    const std::vector<int> tris = {0, 1, 2, 0, 2, 3};
    const std::vector<Rgba8> cols = {{0, 0, 0, 255}, {0, 0, 0, 255}, {40, 40, 40, 255}, {40, 40, 40, 255}};
    DrawList list;
    list.Begin(200, 100);
    list.SetPixelSnap(true);
    list.AddShadedMesh(pts, tris, cols);
    const size_t rects = list.vertices().size() / 4;
    EXPECT_GE(rects, 40u);
    EXPECT_LE(rects, 42u);
    EXPECT_EQ(list.vertices().front().color.r, 0);
    EXPECT_EQ(list.vertices().back().color.r, 40);
    list.Begin(200, 100);
    list.SetPixelSnap(false);
    list.AddShadedMesh(pts, tris, cols);
    EXPECT_TRUE(list.commands()[0].hasTriangles) << "without snapping the colours stay per vertex";
}

}  // namespace

namespace {

// Whether the pixel centre (x, y) lies inside one of the triangles by more than `margin` (a negative
// margin asks whether it lies within -margin of one).
bool InsideMesh(const std::vector<Vec2>& pts, const std::vector<int>& tris, float x, float y, float margin) {
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        const Vec2 v[3] = {pts[tris[t]], pts[tris[t + 1]], pts[tris[t + 2]]};
        const float area = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x);
        if (area == 0) continue;
        bool in = true;
        for (int e = 0; e < 3 && in; ++e) {
            const Vec2 a = v[e], b = v[(e + 1) % 3];
            // Signed distance from the edge line, positive inside whatever the winding.
            const float d = ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / glm::length(b - a) * (area > 0 ? 1.0f : -1.0f);
            in = d > margin;
        }
        if (in) return true;
    }
    return false;
}

struct MeshCase {
    const char* name;
    std::vector<Vec2> pts;
    std::vector<int> tris;
    std::vector<Rgba8> cols;  // empty: one colour
};

// Meshes that reach past the view on every side, or cover it whole, or hold triangles with no area or
// less than a row of height.
std::vector<MeshCase> EdgeCases() {
    const Rgba8 a{200, 60, 30, 255}, b{40, 90, 160, 255};
    return {
        {"star past every side", {{150, 120}, {-60, 20}, {140, -40}, {360, 40}, {330, 260}, {120, 300}, {-40, 230}},
         {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 1}, {}},
        {"triangle covering the view", {{-500, -400}, {900, -300}, {100, 900}}, {0, 1, 2}, {}},
        {"covering, shaded", {{-500, -400}, {900, -300}, {100, 900}}, {0, 1, 2}, {a, b, a}},
        {"degenerate and one-row triangles",
         {{20, 20.2f}, {250, 20.8f}, {130, 20.4f}, {10, 60}, {280, 60}, {145, 60}, {30, 100}, {270, 180}, {60, 190}, {200, 130.1f}, {230, 130.9f}},
         {0, 1, 2, 3, 5, 4, 6, 7, 8, 6, 9, 10, 3, 4, 5}, {}},
        {"ground partly off both sides", {{-90, 90}, {60, 70}, {170, 110}, {390, 80}, {390, 260}, {-90, 260}}, {0, 1, 5, 1, 2, 5, 2, 4, 5, 2, 3, 4},
         {a, a, a, a, b, b}},
        {"opposite windings overlapping", {{-30, 30}, {220, 50}, {40, 210}, {90, -20}, {100, 260}, {340, 200}}, {0, 1, 2, 3, 4, 5}, {}},
    };
}

DrawList Drawn(const MeshCase& c, const ClipRect* clip) {
    DrawList list;
    list.Begin(300, 240);
    list.SetPixelSnap(true);
    list.SetClip(clip);
    if (c.cols.empty()) list.AddFlatMesh(c.pts, c.tris, {10, 20, 30, 255});
    else list.AddShadedMesh(c.pts, c.tris, c.cols);
    return list;
}

TEST(DrawList, MeshFillCoversEachPixelCentreInsideOnceAndNothingOutside) {
    for (const MeshCase& c : EdgeCases()) {
        SCOPED_TRACE(c.name);
        const DrawList list = Drawn(c, nullptr);
        const auto cover = Coverage(list, 300, 240);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 300; ++x) {
                const int n = cover[static_cast<size_t>(y) * 300 + x];
                ASSERT_LE(n, 1) << "pixel " << x << "," << y << " drawn twice";
                if (InsideMesh(c.pts, c.tris, x + 0.5f, y + 0.5f, 1e-3f)) {
                    ASSERT_EQ(n, 1) << "pixel " << x << "," << y << " left out";
                }
                if (!InsideMesh(c.pts, c.tris, x + 0.5f, y + 0.5f, -1e-3f)) {
                    ASSERT_EQ(n, 0) << "pixel " << x << "," << y << " outside drawn";
                }
            }
    }
}

TEST(DrawList, MeshCutByTheViewKeepsThePixelsItHasUncut) {
    // What lies outside the visible rectangle is skipped before the rows are walked; inside it the
    // fill must not change. A clip rectangle cuts the view as the screen's edges do.
    const std::vector<ClipRect> views = {{70, 50, 120, 90}, {0, 0, 300, 240}, {-40, 100, 90, 200}, {250, -10, 80, 60}, {140, 110, 1, 1}};
    for (const MeshCase& c : EdgeCases()) {
        SCOPED_TRACE(c.name);
        const DrawList whole = Drawn(c, nullptr);
        const auto wholeCover = Coverage(whole, 300, 240);
        const auto wholePaint = Painted(whole, 300, 240);
        for (const ClipRect& view : views) {
            SCOPED_TRACE(testing::Message() << "view " << view.x << "," << view.y << " " << view.w << "x" << view.h);
            const DrawList cut = Drawn(c, &view);
            const auto cover = Coverage(cut, 300, 240);
            const auto paint = Painted(cut, 300, 240);
            for (int y = 0; y < 240; ++y)
                for (int x = 0; x < 300; ++x) {
                    const size_t at = static_cast<size_t>(y) * 300 + x;
                    const bool inView = x >= view.x && x < view.x + view.w && y >= view.y && y < view.y + view.h;
                    ASSERT_EQ(cover[at], inView ? wholeCover[at] : 0) << "pixel " << x << "," << y;
                    if (!inView || cover[at] == 0) continue;
                    if (c.cols.empty()) {
                        ASSERT_EQ(paint[at], wholePaint[at]) << "pixel " << x << "," << y;
                    } else {
                        // A shaded row cut by the view is divided into its colour steps afresh, so a
                        // step may move by a pixel: one level either way.
                        ASSERT_NEAR(paint[at].r, wholePaint[at].r, 1) << "pixel " << x << "," << y;
                        ASSERT_NEAR(paint[at].b, wholePaint[at].b, 1) << "pixel " << x << "," << y;
                    }
                }
        }
    }
    // The covering triangle fills a view its edges never enter, corner to corner.
    const ClipRect view{70, 50, 120, 90};
    const auto cover = Coverage(Drawn(EdgeCases()[1], &view), 300, 240);
    EXPECT_EQ(std::count(cover.begin(), cover.end(), 1), view.w * view.h);
}

}  // namespace
