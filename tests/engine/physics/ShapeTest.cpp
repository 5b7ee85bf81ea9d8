// Collider geometry: convex splitting of outlines, the winding of one-sided tracks, capsules,
// offsets and scale, and live changes of shape and trigger flag.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "PhysicsTestWorld.h"
#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/ConvexDecomposition.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"

namespace {

using engine::Rigidbody2D;
using test::PhysicsWorld;
using test::Vec2;
using test::Vec3;
using Side = engine::EdgeCollider2D::SolidSide;

// Positive when b turns counter-clockwise from a, negative when it turns clockwise and 0 when they
// are parallel: Cross({1, 0}, {0, 1}) = 1 * 1 - 0 * 0 = 1.
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Collects error lines of the log for the duration of a test.
struct LogCapture {
    std::vector<std::string> errors;
    // Handle from AddSink; the destructor needs it to take out this sink and no other.
    int id;
    LogCapture() {
        // The sink holds a pointer to this object, so a capture has to stay where it was
        // constructed: a copy or move would leave the sink writing into the old one. The message
        // arrives as a view and is copied into a string of its own, as the tests read it after the
        // log call has returned.
        id = engine::Log::AddSink([this](engine::Log::Level l, std::string_view m) {
            if (l == engine::Log::Level::Error) errors.emplace_back(m);
        });
    }
    // Runs before the errors vector is destroyed, so no later log line can be appended to a dead
    // vector.
    ~LogCapture() { engine::Log::RemoveSink(id); }
};

TEST(ConvexDecomposition, PiecesAreConvexSmallAndCoverTheOutline) {
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        // The step is a tenth of a full turn. Even corners lie at radius 2.5 and odd ones at 1,
        // which is inside the line joining their neighbours (2.5 * cos 36° is about 2.02), so the
        // five odd corners are reflex and the star is concave.
        const float a = 0.6283185f * i, r = i % 2 ? 1.0f : 2.5f;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    std::vector<Vec2> circle16;
    for (int i = 0; i < 16; ++i) circle16.push_back({std::cos(0.3926991f * i), std::sin(0.3926991f * i)});
    struct Case {
        const char* name;
        std::vector<Vec2> outline;
        // A range, because a concave outline can be cut in more than one valid way. Where both
        // ends agree the count is fixed: the 16-gon holds 14 triangles and a piece of 8 corners
        // covers 6 of them, so a fan needs 6 + 6 + 2, three pieces.
        size_t minPieces, maxPieces;
    } cases[] = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, 1},
        {"square wound clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1, 1},
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 2, 2},
        {"cup", {{0, 0}, {3, 0}, {3, 2}, {2.5f, 2}, {2.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 2}, {0, 2}}, 3, 4},
        {"star", star, 5, 8},
        {"convex 16-gon", circle16, 3, 3},
        {"collinear corners dropped", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1}}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto pieces = engine::DecomposeConvex(c.outline, 8, error);
        EXPECT_TRUE(error.empty()) << error;
        EXPECT_GE(pieces.size(), c.minPieces);
        EXPECT_LE(pieces.size(), c.maxPieces);
        float area = 0;
        for (const auto& p : pieces) {
            ASSERT_GE(p.size(), 3u);
            EXPECT_LE(p.size(), 8u);
            for (size_t i = 0; i < p.size(); ++i) {
                // The modulo wraps past the last corner, so the turns at the closing edge are
                // checked like the others.
                const Vec2 a = p[i], b = p[(i + 1) % p.size()], d = p[(i + 2) % p.size()];
                // Pieces must come out counter-clockwise even when the outline was drawn
                // clockwise. The small negative tolerance admits a straight corner that rounding
                // has bent slightly the wrong way.
                EXPECT_GE(Cross(b - a, d - b), -1e-5f) << "corner " << i << " turns clockwise";
            }
            area += engine::SignedArea2(p) * 0.5f;
        }
        // SignedArea2 gives twice the area with the sign of the winding, hence the half. The
        // outline needs fabs because the clockwise square yields -2, while its pieces sum to +1.
        // Equal totals catch a piece that is lost or counted twice, which the convexity check
        // alone would miss.
        EXPECT_NEAR(area, std::fabs(engine::SignedArea2(c.outline)) * 0.5f, 1e-4f);
    }
}

TEST(ConvexDecomposition, RejectsOutlinesWithoutAnInside) {
    struct Case {
        const char* name;
        std::vector<Vec2> outline;
        // A fragment the error must contain, so the rest of the wording can change. In the bow tie
        // the edges (0, 0)-(2, 2) and (2, 0)-(0, 2) meet at (1, 1), and its two halves wind in
        // opposite directions, so its signed area is 0.
        const char* words;
    } cases[] = {
        {"two points", {{0, 0}, {1, 0}}, "at least 3"},
        {"all on a line", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, "3"},
        {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, "crosses itself"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_TRUE(engine::DecomposeConvex(c.outline, 8, error).empty());
        EXPECT_NE(error.find(c.words), std::string::npos) << error;
    }
}

// One ConvexPieces split after split (as a world reuses its shape list) gives exactly the pieces of a
// fresh split, whatever it held before, failed splits included.
TEST(ConvexDecomposition, ReusedStorageGivesThePiecesOfAFreshSplit) {
    std::vector<Vec2> star, circle16, comb;
    for (int i = 0; i < 10; ++i) {
        const float a = 0.6283185f * i, r = i % 2 ? 1.0f : 2.5f;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    for (int i = 0; i < 16; ++i) circle16.push_back({std::cos(0.3926991f * i), std::sin(0.3926991f * i)});
    // Each tooth adds a top edge at y = 3, a drop to y = 1 and the floor of the gap; the first
    // gives (0, 3), (1, 3), (1, 1), (2, 1). The two corners added afterwards close the comb along
    // y = 0, for 26 corners wound clockwise.
    for (int i = 0; i < 6; ++i) comb.insert(comb.end(), {{2.0f * i, 3}, {2.0f * i + 1, 3}, {2.0f * i + 1, 1}, {2.0f * i + 2, 1}});
    comb.insert(comb.end(), {{12, 0}, {0, 0}});
    struct Case {
        const char* name;
        std::vector<Vec2> outline;
        int maxVertices;
    } cases[] = {
        {"comb of 6 teeth", comb, 8},
        {"L shape wound clockwise", {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}, 8},
        {"cup with repeated and collinear corners", {{0, 0}, {1.5f, 0}, {3, 0}, {3, 0}, {3, 2}, {2.5f, 2}, {2.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 2}, {0, 2}, {0, 0}}, 8},
        {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 8},
        {"star in pieces of at most 4", star, 4},
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 8},
        {"convex 16-gon fanned", circle16, 8},
        {"two points", {{0, 0}, {1, 0}}, 8},
    };
    // Declared outside the loop on purpose: a fresh object for each case would have no leftovers
    // to test against.
    engine::ConvexPieces reused;
    // Forwards and then backwards, so each outline is split after a larger and after a smaller one.
    const size_t n = std::size(cases);
    for (size_t k = 0; k < 2 * n; ++k) {
        // With n = 8, k runs 0 to 7 forwards, then k = 8 maps to 7 and k = 15 to 0. The last case
        // is therefore split twice in a row, and the failing ones are followed by good outlines in
        // both directions.
        const Case& c = cases[k < n ? k : 2 * n - 1 - k];
        SCOPED_TRACE(c.name);
        std::string freshError, reusedError;
        const auto fresh = engine::DecomposeConvex(c.outline, c.maxVertices, freshError);
        // This overload fills the storage passed in and reports success as a bool, where the other
        // one signals failure by an empty result.
        EXPECT_EQ(engine::DecomposeConvex(c.outline, c.maxVertices, reused, reusedError), !fresh.empty());
        EXPECT_EQ(reusedError, freshError);
        // Has to stop the test on a mismatch, since the loop below indexes both lists by the fresh
        // count. After a failed split both must be empty, so old pieces cannot linger.
        ASSERT_EQ(reused.size(), fresh.size());
        for (size_t i = 0; i < fresh.size(); ++i)
            EXPECT_EQ(std::vector<Vec2>(reused[i].begin(), reused[i].end()), fresh[i]) << "piece " << i;
    }
}

// Drops a ball onto a track along y = 0 and reports where it is after two seconds.
float DropOnTrack(std::vector<Vec2> points, Side side, bool loop, float startY = 2) {
    PhysicsWorld w;
    auto& edge = w.Make("Track", {0, 0}).Add<engine::EdgeCollider2D>();
    edge.points = std::move(points);
    edge.solidSide = side;
    edge.loop = loop;
    // At x = 0.3 the ball comes down between two track points of the tables below, on an edge and
    // not on a corner.
    engine::Object& ball = w.Make("Ball", {0.3f, startY});
    ball.Add<engine::CircleCollider2D>().radius = 0.5f;
    auto& rb = ball.Add<Rigidbody2D>();
    w.Step(100);
    // The height is returned by value because the world, and the body with it, ends with this
    // function.
    return rb.position().y;
}

TEST(EdgeCollider2D, OneSidedTracksAreSolidOnTheChosenSideWhicheverWayThePointsRun) {
    // The bends of 0.01 keep the points off a perfectly straight line yet stay well within the
    // 0.05 allowed for the resting height.
    const std::vector<Vec2> leftToRight{{-5, 0}, {-2, 0.01f}, {0, 0}, {2, -0.01f}, {5, 0}};
    const std::vector<Vec2> rightToLeft(leftToRight.rbegin(), leftToRight.rend());
    const std::vector<Vec2> ccwSquare{{-3, -3}, {3, -3}, {3, 0}, {-3, 0}};
    const std::vector<Vec2> cwSquare(ccwSquare.rbegin(), ccwSquare.rend());
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        Side side;
        bool loop;
        float startY;
        bool holds;  // the ball rests on the surface it fell onto
    } cases[] = {
        {"above, drawn left to right", leftToRight, Side::Above, false, 2, true},
        {"above, drawn right to left", rightToLeft, Side::Above, false, 2, true},
        {"below lets a falling ball through", leftToRight, Side::Below, false, 2, false},
        {"two-sided edges", rightToLeft, Side::Both, false, 2, true},
        {"loop solid outside, counter-clockwise", ccwSquare, Side::Outside, true, 2, true},
        {"loop solid outside, clockwise", cwSquare, Side::Outside, true, 2, true},
        {"loop solid inside lets an outside ball in", ccwSquare, Side::Inside, true, 2, false},
        {"loop solid inside holds a ball inside", cwSquare, Side::Inside, true, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const float y = DropOnTrack(c.points, c.side, c.loop, c.startY);
        // A ball started above the track meets the surface at y = 0. The one started at -1 is
        // already inside the square and meets its bottom edge at -3, so its centre should settle
        // at -3 + 0.5 = -2.5.
        const float floor = c.startY > 0 ? 0.0f : -3.0f;
        if (c.holds)
            EXPECT_NEAR(y, floor + 0.5f, 0.05f);
        else
            EXPECT_LT(y, floor);
    }
}

TEST(EdgeCollider2D, CombinationsThatCannotBeBuiltAreReportedWithTheObject) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        Side side;
        bool loop;
        // A fragment of the reason the error has to give. The open track in the third row starts
        // and ends at x = 0, so its ends give no left-to-right direction from which to tell above
        // from below.
        const char* words;
    } cases[] = {
        {"above with a loop", {{-1, 0}, {1, 0}, {0, 1}}, Side::Above, true, "Outside or Inside"},
        {"outside without a loop", {{-1, 0}, {1, 0}}, Side::Outside, false, "needs loop"},
        {"vertical open track", {{0, 0}, {1, 1}, {0, 2}}, Side::Above, false, "same x"},
        {"one point", {{0, 0}}, Side::Both, false, "at least 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must exist before the track is built and stepped, or the error would be logged with no
        // sink listening.
        LogCapture log;
        const float y = DropOnTrack(c.points, c.side, c.loop);
        EXPECT_LT(y, 0) << "no shape: the ball falls";
        ASSERT_EQ(log.errors.size(), 1u) << "reported once, not every step";
        EXPECT_NE(log.errors[0].find("Track"), std::string::npos) << log.errors[0];
        EXPECT_NE(log.errors[0].find("EdgeCollider2D"), std::string::npos) << log.errors[0];
        EXPECT_NE(log.errors[0].find(c.words), std::string::npos) << log.errors[0];
    }
}

TEST(Colliders, RestingHeightFollowsShapeOffsetAndScale) {
    struct Case {
        const char* name;
        std::function<void(engine::Object&)> build;
        Vec3 scale;
        // Half the scaled height, less the offset. The scaled box gives 2 * 0.5 / 2 = 0.5; an
        // offset of 1 lifts the shape, so the origin ends below ground at 0.5 - 1 = -0.5. The
        // scaled circle uses the larger factor, 0.5 * 2 = 1.
        float restingY;  // of the object's origin, on ground at y = 0
    } cases[] = {
        {"box", [](engine::Object& o) { o.Add<engine::BoxCollider2D>().size = {1, 2}; }, {1, 1, 1}, 1},
        {"box scaled", [](engine::Object& o) { o.Add<engine::BoxCollider2D>().size = {1, 2}; }, {2, 0.5f, 1}, 0.5f},
        {"box with offset", [](engine::Object& o) { o.Add<engine::BoxCollider2D>().offset = {0, 1}; }, {1, 1, 1}, -0.5f},
        {"circle scaled keeps round", [](engine::Object& o) { o.Add<engine::CircleCollider2D>().radius = 0.5f; }, {2, 1, 1}, 1},
        {"vertical capsule", [](engine::Object& o) { o.Add<engine::CapsuleCollider2D>().size = {0.5f, 2}; }, {1, 1, 1}, 1},
        {"horizontal capsule",
         [](engine::Object& o) {
             auto& c = o.Add<engine::CapsuleCollider2D>();
             c.size = {2, 0.5f};
             // Turns the long axis sideways, so the size's y of 0.5 is the thickness and the
             // origin rests at 0.25.
             c.direction = engine::CapsuleCollider2D::Direction::Horizontal;
         },
         {1, 1, 1}, 0.25f},
        {"capsule stretched", [](engine::Object& o) { o.Add<engine::CapsuleCollider2D>().size = {0.5f, 1}; }, {1, 3, 1}, 1.5f},
        {"concave polygon (a T)",
         [](engine::Object& o) {
             o.Add<engine::PolygonCollider2D>().points = {{-0.25f, -1}, {0.25f, -1}, {0.25f, 0.5f}, {1, 0.5f}, {1, 1}, {-1, 1}, {-1, 0.5f}, {-0.25f, 0.5f}};
         },
         {1, 1, 1}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        w.Ground(0);
        engine::Object& o = w.Make("Thing", {0, 4});
        o.transform().SetLocalScale(c.scale);
        c.build(o);
        auto& rb = o.Add<Rigidbody2D>();
        // Without this a tall shape such as the T could tip over, and its origin would come to
        // rest at another height.
        rb.fixedRotation = true;
        w.Step(150);
        EXPECT_NEAR(rb.position().y, c.restingY, 0.03f);
    }
}

TEST(Colliders, ConcaveOutlineHoldsABallInItsHollow) {
    PhysicsWorld w;
    // A cup 3 wide with a floor 0.5 thick at y = 0..0.5 and walls up to y = 2.
    w.Make("Cup", {0, 0}).Add<engine::PolygonCollider2D>().points = {
        {-1.5f, 0}, {1.5f, 0}, {1.5f, 2}, {1, 2}, {1, 0.5f}, {-1, 0.5f}, {-1, 2}, {-1.5f, 2}};
    engine::Object& ball = w.Make("Ball", {0, 3});
    // 0.8 across, so it fits the hollow between x = -1 and 1. It should stop at 0.5 + 0.4 = 0.9; a
    // hull closing the cup's top would hold it at 2 + 0.4 = 2.4.
    ball.Add<engine::CircleCollider2D>().radius = 0.4f;
    auto& rb = ball.Add<Rigidbody2D>();
    w.Step(150);
    EXPECT_NEAR(rb.position().y, 0.9f, 0.03f) << "rests on the floor inside, not on a hull over the top";
}

TEST(Colliders, ShapeAndTriggerFlagAreLive) {
    PhysicsWorld w;
    engine::Object& ground = w.Ground(0);
    Rigidbody2D& box = w.Box("Box", {0, 2});
    box.fixedRotation = true;
    w.Step(60);
    ASSERT_NEAR(box.position().y, 0.5f, 0.03f);
    // The box grows about its centre, so its lower edge jumps to about y = -1, inside the ground.
    // The following steps must both adopt the new size and push the body out to 3 / 2 = 1.5.
    box.object().Get<engine::BoxCollider2D>()->size = {1, 3};
    w.Step(60);
    EXPECT_NEAR(box.position().y, 1.5f, 0.03f) << "grew taller";
    // Scale multiplies the size set above: 3 * 0.5 / 2 = 0.75.
    box.object().transform().SetLocalScale(Vec3(1, 0.5f, 1));
    w.Step(60);
    EXPECT_NEAR(box.position().y, 0.75f, 0.03f) << "scaled down";
    ground.Get<engine::Collider2D>()->isTrigger = true;
    w.Step(30);
    EXPECT_LT(box.position().y, 0) << "the ground became a trigger";
}

TEST(Colliders, MassIsSpreadOverSolidCollidersOnly) {
    PhysicsWorld w;
    engine::Object& o = w.Make("Body", {0, 0});
    o.Add<engine::BoxCollider2D>().size = {2, 2};
    // A child without a body of its own, so its collider belongs to the parent's body. Were it
    // counted by area, the centre of mass would move to about 3 * 3.14 / 7.14 = 1.3.
    auto& sensor = w.Make("Sensor", {3, 0}, &o).Add<engine::CircleCollider2D>();
    sensor.isTrigger = true;
    sensor.radius = 1;
    auto& rb = o.Add<Rigidbody2D>();
    rb.gravityScale = 0;
    rb.mass = 4;
    w.Step();
    EXPECT_NEAR(rb.worldCenterOfMass().x, 0, 1e-5f) << "the trigger adds no weight";
    // A solid box has inertia m(w² + h²) / 12, here 4 * 8 / 12, about 2.67. Doubling the mass
    // below must double it on the next step, with no change to the shape.
    EXPECT_NEAR(rb.inertia(), 4 * (4 + 4) / 12.0f, 1e-4f);
    rb.mass = 8;
    w.Step();
    EXPECT_NEAR(rb.inertia(), 8 * (4 + 4) / 12.0f, 1e-4f);
}

}  // namespace

namespace {

TEST(Colliders, ShapesBeyondWhatBox2DTakesAreReportedAndLeftOutNotAborted) {
    const auto manyPoints = [] {
        std::vector<Vec2> ring;
        // 5000 steps of 0.001256 add up to 6.28, just short of a full turn, so the ring does not
        // run over its own start.
        for (int i = 0; i < 5000; ++i) ring.push_back({std::cos(i * 0.001256f), std::sin(i * 0.001256f)});
        return ring;
    };
    struct Case {
        const char* name;
        std::function<void(engine::Object&)> make;
        const char* words;
    } cases[] = {
        {"huge box", [](engine::Object& o) { o.Add<engine::BoxCollider2D>().size = {1e20f, 1}; }, "further than"},
        {"huge circle", [](engine::Object& o) { o.Add<engine::CircleCollider2D>().radius = 1e20f; }, "further than"},
        {"huge offset", [](engine::Object& o) { o.Add<engine::BoxCollider2D>().offset = {0, 1e20f}; }, "further than"},
        {"huge scale",
         [](engine::Object& o) {
             // Set before the collider is added: here the size stays at its default and the scale
             // alone makes the shape too large.
             o.transform().SetLocalScale(Vec3(1e20f, 1, 1));
             o.Add<engine::BoxCollider2D>();
         },
         "further than"},
        {"too many points", [&](engine::Object& o) { o.Add<engine::PolygonCollider2D>().points = manyPoints(); }, "5000 points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        PhysicsWorld w;
        engine::Object& o = w.Make("Giant", {0, 0});
        c.make(o);
        // Falls from right above the object at the origin. Had any part of the oversized shape
        // been built there, the box would be caught instead of dropping below 0.
        Rigidbody2D& ball = w.Box("Ball", {0, 3}, {0.5f, 0.5f});
        w.Step(60);
        ASSERT_EQ(log.errors.size(), 1u) << "reported once, not every step";
        EXPECT_NE(log.errors[0].find("Giant"), std::string::npos) << log.errors[0];
        EXPECT_NE(log.errors[0].find(c.words), std::string::npos) << log.errors[0];
        EXPECT_LT(ball.position().y, 0) << "nothing left in the falling box's way";
    }
}

}  // namespace
