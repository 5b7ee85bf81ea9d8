/*
 * Checks that outlines are cut into triangles that cover them exactly, and that merged meshes keep
 * their triangles facing one way. Each outline case runs as its own parameterised test, judged by
 * geometry rather than by a fixed index list, so another valid way of cutting also passes. Cross
 * supplies winding and area, and Inside tells whether a triangle lies in the shape.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Triangulator.h"

using engine::Triangulator;
using engine::Vec2;

namespace {

// Twice the signed area of triangle o, a, b, positive when it runs counter-clockwise. For (0,0),
// (2,0), (2,2) it is 2*2 - 0*2 = 4, an area of 2.
float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Casts a ray from p towards +x and flips the answer at each edge it crosses, so the winding does
// not matter. The first test takes only edges with one end above p.y, which skips horizontal edges
// and so keeps the division from having a zero divisor. Starting j at the last point includes the
// closing edge.
bool Inside(const std::vector<Vec2>& poly, Vec2 p) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    return in;
}

struct OutlineCase {
    std::string name;
    std::vector<Vec2> outline;
    // A simple polygon of n distinct corners gives n - 2 triangles: the L has 6 corners and 4
    // triangles. RepeatedPoints lists 7 points but only 4 distinct ones, hence 2.
    int triangles;  // expected count, or -1 when any valid count will do
};

std::vector<OutlineCase> Cases() {
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        float a = 3.14159265f * 2 * i / 10, r = (i % 2) ? 1.0f : 3.0f;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return {
        {"SquareCounterClockwise", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 2},
        {"SquareClockwise", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, 2},
        {"LShape", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}, 4},
        {"UShapeClockwise", {{0, 0}, {0, 3}, {1, 3}, {1, 1}, {2, 1}, {2, 3}, {3, 3}, {3, 0}}, 6},
        {"Star", star, 8},
        {"HillProfile", {{-10, -2}, {10, -2}, {10, 1}, {6, 3}, {3, 0.5f}, {0, 4}, {-4, 1}, {-7, 2.5f}, {-10, 0}}, 7},
        {"CollinearPointOnEdge", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, -1},
        {"RepeatedPoints", {{0, 0}, {0, 0}, {2, 0}, {2, 2}, {2, 2}, {0, 2}, {0, 0}}, 2},
    };
}

class TriangulateOutline : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(TriangulateOutline, CoversTheOutlineExactlyWithCounterClockwiseTriangles) {
    const OutlineCase& c = GetParam();
    std::vector<int> tris;
    std::string error;
    ASSERT_TRUE(Triangulator::Triangulate(c.outline, tris, &error)) << error;
    ASSERT_EQ(tris.size() % 3, 0u);
    if (c.triangles >= 0) {
        EXPECT_EQ(static_cast<int>(tris.size() / 3), c.triangles);
    }
    float area = 0;
    for (size_t t = 0; t < tris.size(); t += 3) {
        // The indices must refer to the outline as passed in, even when it holds repeated points.
        Vec2 a = c.outline[tris[t]], b = c.outline[tris[t + 1]], d = c.outline[tris[t + 2]];
        float twice = Cross(a, b, d);
        EXPECT_GT(twice, 0) << "triangle " << t / 3 << " is not counter-clockwise or is degenerate";
        area += twice;
        // Each triangle lies inside the outline (its centroid does; with the exact area sum below this
        // rules out triangles spilling into a concave notch).
        EXPECT_TRUE(Inside(c.outline, (a + b + d) / 3.0f)) << "triangle " << t / 3 << " lies outside";
    }
    // Both sides are twice the area: the 2 by 2 square gives 4 + 4 = 8. The absolute value is
    // needed because a clockwise outline has a negative signed area while the triangles are
    // counter-clockwise.
    EXPECT_NEAR(area, std::abs(Triangulator::SignedArea2(c.outline)), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Outlines, TriangulateOutline, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(Triangulator, RejectsOutlinesThatAreNotSimplePolygons) {
    struct Bad {
        std::vector<Vec2> outline;
        const char* message;
    };
    // In the first outline the edges (0,0)-(2,2) and (2,0)-(0,2) meet at (1,1). Its signed area is
    // also zero, so the message must still name the crossing and not just the missing area.
    const Bad cases[] = {
        {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, "crosses itself"},
        {{{0, 0}, {1, 1}}, "at least three"},
        {{{0, 0}, {1, 1}, {2, 2}, {3, 3}}, "no area"},
    };
    for (const Bad& b : cases) {
        std::vector<int> tris{7};
        std::string error;
        EXPECT_FALSE(Triangulator::Triangulate(b.outline, tris, &error));
        EXPECT_NE(error.find(b.message), std::string::npos) << error;
        EXPECT_EQ(tris, std::vector<int>{7}) << "a failed triangulation must leave the output as it was";
    }
}

TEST(Mesh, CombineTransformsEachPartAndKeepsTrianglesFacingTheCamera) {
    engine::Mesh quad;
    std::string error;
    ASSERT_TRUE(engine::Mesh::FromOutline(std::vector<Vec2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {1, 1}, quad, &error)) << error;
    engine::Mesh::CombineInstance parts[2];
    parts[0].mesh = &quad;
    parts[0].transform = glm::translate(engine::Mat4(1.0f), engine::Vec3(10, 0, 5));
    parts[1].mesh = &quad;
    // A negative scale on one axis reverses the winding, so Combine has to swap the index order of
    // this part for its triangles to stay counter-clockwise.
    parts[1].transform = glm::scale(engine::Mat4(1.0f), engine::Vec3(-2, 1, 1));  // mirrored
    engine::Mesh merged = engine::Mesh::Combine(parts);
    ASSERT_EQ(merged.vertices.size(), 8u);
    ASSERT_EQ(merged.triangles.size(), 12u);
    EXPECT_EQ(merged.vertices[2], engine::Vec3(11, 1, 5));
    // The second part's vertices start at index 4, so index 5 is its corner (1, 0), and 1 * -2 =
    // -2.
    EXPECT_EQ(merged.vertices[5], engine::Vec3(-2, 0, 0));
    EXPECT_EQ(merged.uv.size(), 8u);
    EXPECT_TRUE(merged.Validate().empty()) << merged.Validate();
    for (size_t t = 0; t < merged.triangles.size(); t += 3) {
        auto v = [&](int k) { return Vec2(merged.vertices[merged.triangles[t + k]]); };
        EXPECT_GT(Cross(v(0), v(1), v(2)), 0) << "triangle " << t / 3;
    }
}

}  // namespace
