// Checks every shipped level ("Level" + a number in data/build.json) for the mistakes a level maker can
// make without any other test noticing: a missing or doubled manager, medal times the wrong way round,
// death bounds that cut through the track, a checkpoint that respawns the rider inside the ground, a
// progress bar that never reaches 100 %, and a proof that no longer finishes in gold.
//
// Geometry is read from the scene as loaded, before its first frame, in world space. "The track" is
// every enabled, non-trigger collider that no dynamic body carries: the ground, blocks, walls and
// platforms; the rider and loose props are not track.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/data/DataLoader.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/levels/LevelFinish.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelProgressPercentage.h"
#include "game/levels/UiActions.h"
#include "game/player/Checkpoint.h"
#include "game/player/DeathBounds.h"
#include "game/player/PogoSpawner.h"
#include "tests/support/GameWorld.h"
#include "tests/support/LevelRun.h"

namespace {

using engine::ColliderShape;
using engine::Vec2;

/// Radius of the circle around a respawn point that must be free of track: the rider's body is about a
/// unit tall, so anything closer than this puts it inside a collider when it reappears.
constexpr float kRespawnClearance = 0.5f;
/// How far the progress end marker may be from the finish line's trigger area.
constexpr float kEndMarkerTolerance = 3.0f;

std::vector<std::string> Levels() {
    test::GameWorld w;
    std::vector<std::string> out;
    for (const std::string& name : w.runtime().loader().BuildList())
        if (name.size() > 5 && name.rfind("Level", 0) == 0 &&
            std::all_of(name.begin() + 5, name.end(), [](unsigned char c) { return std::isdigit(c); }))
            out.push_back(name);
    return out;
}

template <class T> std::vector<T*> AllInScene(engine::Engine& e) {
    std::vector<T*> out;
    for (engine::Object* root : e.roots()) root->GetAllInChildren(out, true);
    return out;
}

/// A collider's geometry in world space.
std::vector<ColliderShape> WorldShapes(const engine::Collider2D& c) {
    const engine::Mat4 m = c.object().transform().localToWorld();
    engine::Affine2D toWorld;
    toWorld.x = Vec2(m[0][0], m[0][1]);
    toWorld.y = Vec2(m[1][0], m[1][1]);
    toWorld.t = Vec2(m[3][0], m[3][1]);
    std::vector<ColliderShape> out;
    std::string error;
    EXPECT_TRUE(c.BuildShapes(toWorld, out, error)) << c.object().Path() << ": " << error;
    return out;
}

bool CarriedByDynamicBody(const engine::Object& o) {
    for (const engine::Object* p = &o; p; p = p->parent())
        if (auto* rb = p->Get<engine::Rigidbody2D>())
            return rb->enabled() && rb->bodyType == engine::Rigidbody2D::BodyType::Dynamic;
    return false;
}

struct Box {
    Vec2 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
    void Add(Vec2 p, float r = 0) {
        lo = glm::min(lo, p - Vec2(r));
        hi = glm::max(hi, p + Vec2(r));
    }
    void Add(const ColliderShape& s) {
        const float r = s.kind == ColliderShape::Kind::Circle ? s.radius : 0;
        for (Vec2 p : s.points) Add(p, r);
    }
    bool empty() const { return lo.x > hi.x; }
};

struct Solid {
    const engine::Collider2D* collider;
    std::vector<ColliderShape> shapes;
};

/// Every piece of track in the scene (see the top of the file).
std::vector<Solid> Track(engine::Engine& e) {
    std::vector<Solid> out;
    for (engine::Collider2D* c : AllInScene<engine::Collider2D>(e))
        if (!c->isTrigger && c->isActiveAndEnabled() && !CarriedByDynamicBody(c->object()))
            out.push_back({c, WorldShapes(*c)});
    return out;
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

/// Whether a circle at `p` of radius `r` touches the shape.
bool Overlaps(const ColliderShape& s, Vec2 p, float r) {
    const auto& v = s.points;
    switch (s.kind) {
        case ColliderShape::Kind::Circle: return glm::length(p - v[0]) < s.radius + r;
        case ColliderShape::Kind::Polygon: {
            bool inside = true;  // convex and counter-clockwise: inside is left of every edge
            for (size_t i = 0; i < v.size(); ++i) {
                const Vec2 a = v[i], b = v[(i + 1) % v.size()];
                if (SegmentDistance(p, a, b) < r) return true;
                const Vec2 ab = b - a, ap = p - a;
                inside &= ab.x * ap.y - ab.y * ap.x >= 0;
            }
            return inside;
        }
        case ColliderShape::Kind::Edges:
        case ColliderShape::Kind::Chain:
            for (size_t i = 0; i + 1 < v.size(); ++i)
                if (SegmentDistance(p, v[i], v[i + 1]) < r) return true;
            return s.loop && v.size() > 2 && SegmentDistance(p, v.back(), v.front()) < r;
    }
    return false;
}

// --- The rules, each returning what is wrong (empty when the level passes) ------------------------------

struct Segment {
    Vec2 a, b;
};

/// The outline of every piece of track as segments (a circle by its inscribed diamond's corners' box).
std::vector<Segment> Outline(const std::vector<Solid>& track) {
    std::vector<Segment> out;
    for (const Solid& s : track)
        for (const ColliderShape& shape : s.shapes) {
            const auto& v = shape.points;
            if (shape.kind == ColliderShape::Kind::Circle) {
                const Vec2 c = v[0];
                const float r = shape.radius;
                const Vec2 k[4] = {c + Vec2(r, 0), c + Vec2(0, r), c - Vec2(r, 0), c - Vec2(0, r)};
                for (int i = 0; i < 4; ++i) out.push_back({k[i], k[(i + 1) % 4]});
                continue;
            }
            for (size_t i = 0; i + 1 < v.size(); ++i) out.push_back({v[i], v[i + 1]});
            const bool closed = shape.kind == ColliderShape::Kind::Polygon || shape.loop;
            if (closed && v.size() > 2) out.push_back({v.back(), v.front()});
        }
    return out;
}

/// The highest point of the track on the vertical line at `x`, or nothing when no track crosses it.
std::optional<float> SurfaceAt(const std::vector<Segment>& outline, float x) {
    std::optional<float> top;
    for (const Segment& s : outline) {
        const float lo = std::min(s.a.x, s.b.x), hi = std::max(s.a.x, s.b.x);
        if (x < lo || x > hi) continue;
        const float y = hi > lo ? s.a.y + (s.b.y - s.a.y) * (x - s.a.x) / (s.b.x - s.a.x) : std::max(s.a.y, s.b.y);
        top = top ? std::max(*top, y) : y;
    }
    return top;
}

/// The lowest point of the track over [l, r] (segments clipped to the span), or nothing.
std::optional<float> LowestOver(const std::vector<Segment>& outline, float l, float r) {
    std::optional<float> low;
    for (const Segment& s : outline) {
        const float lo = std::max(l, std::min(s.a.x, s.b.x)), hi = std::min(r, std::max(s.a.x, s.b.x));
        if (lo > hi) continue;
        for (float x : {lo, hi}) {
            const float y = s.a.x == s.b.x ? std::min(s.a.y, s.b.y)
                                           : s.a.y + (s.b.y - s.a.y) * (x - s.a.x) / (s.b.x - s.a.x);
            low = low ? std::min(*low, y) : y;
        }
    }
    return low;
}

/// How far the track beside a pit's bound must rise above the bound's top, so a rider rolling up to
/// the edge sees the drop before touching it.
constexpr float kPitRim = 1.0f;

/// The rule for DeathBounds ("below the whole track"), for each bound's area with x-span [l, r], top T
/// and bottom B:
///  - a pit bound is one with track beside both of its sides (at l - 0.05 and r + 0.05) whose surface
///    rises at least kPitRim above T; it may fill its pit, but no track over its span lies below B
///    (nothing is hidden beneath it);
///  - every other bound is a floor bound: every track point over its span lies at or above T;
///  - together the bounds span the track's full width, so a fall anywhere ends in one.
/// A bound moved up onto or over the track breaks the floor rule; one floating in a pit the pit rule.
std::vector<std::string> DeathBoundsProblems(engine::Engine& e) {
    std::vector<std::string> out;
    const std::vector<Solid> track = Track(e);
    const std::vector<Segment> outline = Outline(track);
    Box extent;
    for (const Solid& s : track)
        for (const ColliderShape& shape : s.shapes) extent.Add(shape);
    if (extent.empty()) return {"the level has no track colliders"};
    std::vector<std::pair<float, float>> spans;
    const auto bounds = AllInScene<game::DeathBounds>(e);
    if (bounds.empty()) out.push_back("the level has no DeathBounds");
    for (game::DeathBounds* d : bounds) {
        Box area;
        for (engine::Collider2D* c : d->object().GetAll<engine::Collider2D>())
            for (const ColliderShape& shape : WorldShapes(*c)) area.Add(shape);
        const std::string name = d->object().Path();
        if (area.empty()) {
            out.push_back(name + " has no collider");
            continue;
        }
        spans.emplace_back(area.lo.x, area.hi.x);
        const std::optional<float> left = SurfaceAt(outline, area.lo.x - 0.05f);
        const std::optional<float> right = SurfaceAt(outline, area.hi.x + 0.05f);
        const std::optional<float> low = LowestOver(outline, area.lo.x, area.hi.x);
        const bool pit = left && right && std::min(*left, *right) >= area.hi.y + kPitRim;
        if (pit && low && *low < area.lo.y - 1e-3f)
            out.push_back(fmt::format("{}: a pit bound with track beneath it (y = {:.2f} below its bottom {:.2f})",
                                      name, *low, area.lo.y));
        if (!pit && low && *low < area.hi.y - 1e-3f)
            out.push_back(fmt::format("{}: its top y = {:.2f} is above the track beneath it (lowest y = {:.2f})",
                                      name, area.hi.y, *low));
    }
    std::sort(spans.begin(), spans.end());
    float covered = extent.lo.x;
    for (auto [lo, hi] : spans)
        if (lo <= covered) covered = std::max(covered, hi);
    if (!bounds.empty() && covered < extent.hi.x)
        out.push_back(fmt::format("the death bounds leave x = {:.2f} .. {:.2f} of the track uncovered", covered,
                                  extent.hi.x));
    return out;
}

/// No piece of track comes within kRespawnClearance of a checkpoint's respawn point.
std::vector<std::string> RespawnProblems(engine::Engine& e) {
    std::vector<std::string> out;
    const std::vector<Solid> track = Track(e);
    for (game::Checkpoint* cp : AllInScene<game::Checkpoint>(e)) {
        if (!cp->respawnPoint) {
            out.push_back(cp->object().Path() + " has no respawn point");
            continue;
        }
        const Vec2 p(cp->respawnPoint->transform().position());
        for (const Solid& s : track)
            if (std::any_of(s.shapes.begin(), s.shapes.end(),
                            [&](const ColliderShape& shape) { return Overlaps(shape, p, kRespawnClearance); })) {
                out.push_back(fmt::format("{}: respawn point ({:.2f}, {:.2f}) is inside or against {}",
                                          cp->object().Path(), p.x, p.y, s.collider->object().Path()));
                break;
            }
    }
    return out;
}

/// The progress bar's end marker lies within kEndMarkerTolerance of the finish line's trigger area.
std::vector<std::string> EndMarkerProblems(engine::Engine& e) {
    const auto bars = AllInScene<game::LevelProgressPercentage>(e);
    const auto finishes = AllInScene<game::LevelFinish>(e);
    if (bars.size() != 1 || finishes.size() != 1) return {"needs one LevelProgressPercentage and one LevelFinish"};
    if (!bars[0]->endTransform) return {bars[0]->object().Path() + " has no endTransform"};
    Box area;
    for (engine::Collider2D* c : finishes[0]->object().GetAll<engine::Collider2D>())
        if (c->isTrigger)
            for (const ColliderShape& shape : WorldShapes(*c)) area.Add(shape);
    if (area.empty()) return {finishes[0]->object().Path() + " has no trigger collider"};
    const Vec2 p(bars[0]->endTransform->transform().position());
    const Vec2 gap = glm::max(glm::max(area.lo - p, p - area.hi), Vec2(0));
    if (glm::length(gap) > kEndMarkerTolerance)
        return {fmt::format("end marker {} at ({:.2f}, {:.2f}) is {:.2f} from the finish trigger",
                            bars[0]->endTransform->Path(), p.x, p.y, glm::length(gap))};
    return {};
}

class ShippedLevel : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedLevel, HasOneOfEachManagerAndMedalTimesInOrder) {
    test::GameWorld w;
    ASSERT_NO_THROW(w.Load(GetParam()));
    engine::Engine& e = w.engine();
    EXPECT_EQ(AllInScene<game::LevelManager>(e).size(), 1u);
    EXPECT_EQ(AllInScene<game::PogoSpawner>(e).size(), 1u);
    EXPECT_EQ(AllInScene<game::LevelFinish>(e).size(), 1u);
    EXPECT_EQ(AllInScene<game::UiActions>(e).size(), 1u);
    const auto managers = AllInScene<game::LevelManager>(e);
    ASSERT_FALSE(managers.empty());
    EXPECT_GT(managers[0]->goldTime, 0);
    EXPECT_LT(managers[0]->goldTime, managers[0]->silverTime);
}

TEST_P(ShippedLevel, GeometryIsSound) {
    test::GameWorld w;
    ASSERT_NO_THROW(w.Load(GetParam()));
    EXPECT_EQ(DeathBoundsProblems(w.engine()), std::vector<std::string>{});
    EXPECT_EQ(RespawnProblems(w.engine()), std::vector<std::string>{});
    EXPECT_EQ(EndMarkerProblems(w.engine()), std::vector<std::string>{});
    const auto checkpoints = AllInScene<game::Checkpoint>(w.engine());
    EXPECT_TRUE(std::any_of(checkpoints.begin(), checkpoints.end(), [](auto* c) { return !c->isStartPoint; }))
        << "a level has at least one checkpoint of its own";
}

TEST_P(ShippedLevel, ProofFinishesInGoldWithAtMostTwoDeaths) {
    test::LevelRun run;
    const test::ProofResult r = run.Ride(GetParam(), 120);
    ASSERT_TRUE(r.readable) << "no proof at " << test::LevelRun::ProofPath(GetParam());
    ASSERT_TRUE(r.finished) << "the proof of " << GetParam() << " stops short of the line; the rider is at x = "
                            << r.lastX;
    RecordProperty("proofTime", std::to_string(r.time));
    RecordProperty("deaths", r.deaths);
    RecordProperty("coins", r.coins);
    EXPECT_LT(r.time, game::LevelManager::Instance->goldTime) << "gold must be reachable";
    EXPECT_GT(r.time, 20.0f) << "a real ride, not a shortcut";
    EXPECT_LE(r.deaths, 2);
    // Checkpoints are spaced so that a death costs about 15 s of riding at most.
    RecordProperty("longestStretch", std::to_string(r.longestStretch));
    EXPECT_LE(r.longestStretch, 16.0f) << "a stretch with no checkpoint";
}

INSTANTIATE_TEST_SUITE_P(All, ShippedLevel, ::testing::ValuesIn(Levels()),
                         [](const auto& info) { return info.param; });

// The rules above catch what they are meant to: the same checks on a shipped level with one thing moved.
struct Breakage {
    const char* scene;
    const char* what;
    std::vector<std::string> (*check)(engine::Engine&);
    void (*breakIt)(engine::Engine&);
};

const Breakage kBreakages[] = {
    {"Level1", "death bounds raised above the ground", DeathBoundsProblems,
     [](engine::Engine& e) {
         auto* d = AllInScene<game::DeathBounds>(e).front();
         d->object().transform().SetPosition({d->object().transform().position().x, 0.5f, 0});
     }},
    {"Level1", "death bounds shrunk to half the track", DeathBoundsProblems,
     [](engine::Engine& e) {
         auto* d = AllInScene<game::DeathBounds>(e).front();
         d->object().Get<engine::BoxCollider2D>()->size.x *= 0.5f;
     }},
    {"Level2", "a pit's bound floating above the pit floor", DeathBoundsProblems,
     [](engine::Engine& e) {
         engine::Object* pit = e.Find("Pit1");
         pit->transform().SetPosition({pit->transform().position().x, -3, 0});
         pit->Get<engine::BoxCollider2D>()->size.y = 2;
     }},
    {"Level1", "a respawn point sunk into the ground", RespawnProblems,
     [](engine::Engine& e) {
         auto* cp = AllInScene<game::Checkpoint>(e).front();
         const engine::Vec3 p = cp->object().transform().position();
         cp->respawnPoint->transform().SetPosition({p.x, p.y - 0.2f, 0});
     }},
    {"Level1", "the end marker pointing at the start", EndMarkerProblems,
     [](engine::Engine& e) {
         AllInScene<game::LevelProgressPercentage>(e).front()->endTransform =
             &AllInScene<game::PogoSpawner>(e).front()->object();
     }},
};

TEST(LevelChecks, EachRuleRejectsALevelThatBreaksIt) {
    for (const Breakage& b : kBreakages) {
        SCOPED_TRACE(b.what);
        test::GameWorld w;
        w.Load(b.scene);
        ASSERT_EQ(b.check(w.engine()), std::vector<std::string>{}) << b.scene << " passes as shipped";
        b.breakIt(w.engine());
        EXPECT_NE(b.check(w.engine()), std::vector<std::string>{});
    }
}

}  // namespace
