// The --physics-debug overlay: outlines coloured by kind, trigger areas apart, contact points.

#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsTestWorld.h"

namespace {

using engine::Color;
using engine::Physics2D;
using test::PhysicsWorld;

int CountColour(const std::vector<engine::DebugLine>& lines, const Color& c) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](auto& l) { return l.color == c; }));
}

TEST(Physics2DDebug, DrawsOutlinesTriggersAndContacts) {
    PhysicsWorld w;
    w.Ground(0, 10);  // static box: 4 sides
    auto& area = w.Make("Area", {5, 3}).Add<engine::BoxCollider2D>();
    area.isTrigger = true;
    w.Box("Crate", {0, 0.5f});
    w.Step(20);  // the crate has settled on the ground and fallen asleep or not; either way it touches

    std::vector<engine::DebugLine> lines;
    std::vector<engine::DebugPoint> points;
    w.physics.DebugGeometry(lines, points);
    EXPECT_EQ(CountColour(lines, Physics2D::kDebugStatic), 4);
    EXPECT_EQ(CountColour(lines, Physics2D::kDebugTrigger), 4);
    EXPECT_EQ(CountColour(lines, Physics2D::kDebugDynamic) + CountColour(lines, Physics2D::kDebugAsleep), 4);
    ASSERT_EQ(points.size(), 2u) << "a box resting flat touches at two points";
    for (auto& p : points) {
        EXPECT_EQ(p.color, Physics2D::kDebugContact);
        EXPECT_NEAR(p.position.y, 0, 0.05f);
    }
    EXPECT_EQ(CountColour(lines, Physics2D::kDebugContact), 2) << "each with its normal";
    // The ground's outline is where the ground is.
    float top = -1e9f;
    for (auto& l : lines)
        if (l.color == Physics2D::kDebugStatic) top = std::max({top, l.from.y, l.to.y});
    EXPECT_NEAR(top, 0, 1e-5f);
}

}  // namespace
