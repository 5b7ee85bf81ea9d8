/*
 * Checks a loaded scene against the level rules and collects what is wrong. CheckLevel runs the
 * rules in turn and joins their lists; they share no state, and several return early when what
 * they measure is absent. Colliders become world-space shapes, which DeathBoundsProblems flattens
 * into segments to compare heights, RespawnProblems tests against a circle and EndMarkerProblems
 * reduces to a box. A collider whose shape cannot be built is reported during that conversion, so
 * the same one can appear under more than one rule.
 */
#include "game/levels/LevelChecks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/levels/LevelFinish.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelProgressPercentage.h"
#include "game/levels/UiActions.h"
#include "engine/track/Track.h"
#include "game/player/Checkpoint.h"
#include "game/player/DeathBounds.h"
#include "game/player/PogoSpawner.h"

namespace game {

namespace {

using engine::ColliderShape;
using engine::Vec2;

// Gathers across all roots into one list. The pointers are borrowed from the scene and hold only
// as long as its objects do.
template <class T> std::vector<T*> AllInScene(engine::Engine& e) {
    std::vector<T*> out;
    for (engine::Object* root : e.roots()) root->GetAllInChildren(out, true);
    return out;
}

/// A collider's geometry in world space; a collider whose shape cannot be built is a problem itself.
std::vector<ColliderShape> WorldShapes(const engine::Collider2D& c, std::vector<LevelProblem>& problems) {
    // The matrix is indexed column first: columns 0 and 1 give the 2D axes and column 3 the
    // translation, with the z parts dropped.
    const engine::Mat4 m = c.object().transform().localToWorld();
    engine::Affine2D toWorld;
    toWorld.x = Vec2(m[0][0], m[0][1]);
    toWorld.y = Vec2(m[1][0], m[1][1]);
    toWorld.t = Vec2(m[3][0], m[3][1]);
    std::vector<ColliderShape> out;
    std::string error;
    if (!c.BuildShapes(toWorld, out, error)) problems.push_back({c.object().Path(), c.object().Path() + ": " + error});
    return out;
}

// The nearest body decides, starting at the object itself: a disabled or non-dynamic one ends the
// walk with false, even if a dynamic body sits higher up.
bool CarriedByDynamicBody(const engine::Object& o) {
    for (const engine::Object* p = &o; p; p = p->parent())
        if (auto* rb = p->Get<engine::Rigidbody2D>())
            return rb->enabled() && rb->bodyType == engine::Rigidbody2D::BodyType::Dynamic;
    return false;
}

// Bounding box that starts inside out, so the first point added sets both corners and empty() can
// recognise an untouched box. Adding (2, 3) with r = 0.5 to a fresh box gives (1.5, 2.5) to (2.5,
// 3.5).
struct Box {
    Vec2 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
    void Add(Vec2 p, float r = 0) {
        lo = glm::min(lo, p - Vec2(r));
        hi = glm::max(hi, p + Vec2(r));
    }
    // A circle has its centre as its point, so its radius must widen the box; other shapes count
    // by their points alone.
    void Add(const ColliderShape& s) {
        const float r = s.kind == ColliderShape::Kind::Circle ? s.radius : 0;
        for (Vec2 p : s.points) Add(p, r);
    }
    bool empty() const { return lo.x > hi.x; }
};

// Keeps the collider beside its shapes so that a report can name the object in the way.
struct Solid {
    const engine::Collider2D* collider;
    std::vector<ColliderShape> shapes;
};

/// Every piece of track in the scene (see the header).
std::vector<Solid> Track(engine::Engine& e, std::vector<LevelProblem>& problems) {
    std::vector<Solid> out;
    for (engine::Collider2D* c : AllInScene<engine::Collider2D>(e))
        if (!c->isTrigger && c->isActiveAndEnabled() && !CarriedByDynamicBody(c->object()))
            out.push_back({c, WorldShapes(*c, problems)});
    return out;
}

// Distance from p to the nearest point of the segment, not of the endless line through it. For p =
// (5, 4), a = (0, 0), b = (2, 0), t is 10 / 4 = 2.5, clamped to 1, so the distance is measured to
// b and is 5.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A segment of zero length would divide by zero; t = 0 measures to a instead.
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

/// Whether a circle at `p` of radius `r` touches the shape.
bool Overlaps(const ColliderShape& s, Vec2 p, float r) {
    const auto& v = s.points;
    switch (s.kind) {
        // The comparison is strict, so circles that just touch do not overlap. The edge tests
        // below follow the same rule.
        case ColliderShape::Kind::Circle: return glm::length(p - v[0]) < s.radius + r;
        case ColliderShape::Kind::Polygon: {
            bool inside = true;  // convex and counter-clockwise: inside is left of every edge
            // Distance to the edges alone would miss a point deep inside a large polygon, so the
            // loop also tracks the side of each edge. For the edge (0, 0) to (4, 0) and p = (2, 2)
            // the cross product is 8, which is left of it.
            for (size_t i = 0; i < v.size(); ++i) {
                const Vec2 a = v[i], b = v[(i + 1) % v.size()];
                if (SegmentDistance(p, a, b) < r) return true;
                const Vec2 ab = b - a, ap = p - a;
                inside &= ab.x * ap.y - ab.y * ap.x >= 0;
            }
            return inside;
        }
        // These have no interior: a point enclosed by a loop but at least r from its line does not
        // overlap.
        case ColliderShape::Kind::Edges:
        case ColliderShape::Kind::Chain:
            for (size_t i = 0; i + 1 < v.size(); ++i)
                if (SegmentDistance(p, v[i], v[i + 1]) < r) return true;
            // Closes the loop from last point to first. With two points that would only repeat the
            // segment already tested.
            return s.loop && v.size() > 2 && SegmentDistance(p, v.back(), v.front()) < r;
    }
    return false;
}

struct Segment {
    Vec2 a, b;
};

/// The outline of every piece of track as segments (a circle by its inscribed diamond).
std::vector<Segment> Outline(const std::vector<Solid>& track) {
    std::vector<Segment> out;
    for (const Solid& s : track)
        for (const ColliderShape& shape : s.shapes) {
            const auto& v = shape.points;
            if (shape.kind == ColliderShape::Kind::Circle) {
                const Vec2 c = v[0];
                const float r = shape.radius;
                // The corners keep the circle's highest, lowest and outermost points exact, but
                // between them the diamond runs inside it: with radius 2, one unit from the
                // centre, it is 1 high where the circle is about 1.73.
                const Vec2 k[4] = {c + Vec2(r, 0), c + Vec2(0, r), c - Vec2(r, 0), c - Vec2(0, r)};
                for (int i = 0; i < 4; ++i) out.push_back({k[i], k[(i + 1) % 4]});
                continue;
            }
            for (size_t i = 0; i + 1 < v.size(); ++i) out.push_back({v[i], v[i + 1]});
            // A polygon is closed whatever its loop flag says.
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
        // Interpolates along the segment: from (0, 0) to (4, 2), x = 1 gives 0.5. A vertical
        // segment has no slope to divide by, so its upper end counts.
        const float y = hi > lo ? s.a.y + (s.b.y - s.a.y) * (x - s.a.x) / (s.b.x - s.a.x) : std::max(s.a.y, s.b.y);
        top = top ? std::max(*top, y) : y;
    }
    return top;
}

/// The lowest point of the track over [l, r] (segments clipped to the span), or nothing.
std::optional<float> LowestOver(const std::vector<Segment>& outline, float l, float r) {
    std::optional<float> low;
    for (const Segment& s : outline) {
        // Height is linear along a segment, so its lowest point over the span is at one of the two
        // clipped ends. For (0, 0) to (4, -2) over [1, 3] these give -0.5 and -1.5, and -1.5 is
        // kept.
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

// With none found the problem belongs to the level and has no object path. With several, the
// message gives the full count but names the first two, and the problem points at the second.
template <class T> void ExactlyOne(engine::Engine& e, const char* type, std::vector<LevelProblem>& out) {
    const auto found = AllInScene<T>(e);
    if (found.size() == 1) return;
    if (found.empty()) {
        out.push_back({"", fmt::format("the level has no {}", type)});
        return;
    }
    out.push_back({found[1]->object().Path(), fmt::format("the level has {} of {} (one is needed): {} and {}", found.size(),
                                                          type, found[0]->object().Path(), found[1]->object().Path())});
}

}  // namespace

std::vector<LevelProblem> ManagerProblems(engine::Engine& e) {
    std::vector<LevelProblem> out;
    ExactlyOne<LevelManager>(e, "LevelManager", out);
    ExactlyOne<PogoSpawner>(e, "PogoSpawner", out);
    ExactlyOne<LevelFinish>(e, "LevelFinish", out);
    ExactlyOne<UiActions>(e, "UiActions", out);
    // Each manager found is checked, so a duplicate's medal times are reported as well.
    for (LevelManager* m : AllInScene<LevelManager>(e)) {
        const std::string path = m->object().Path();
        // Written as a negation so that a NaN time fails too; goldTime <= 0 would let it pass.
        if (!(m->goldTime > 0))
            out.push_back({path, fmt::format("{}: goldTime {} must be above 0", path, m->goldTime)});
        if (!(m->goldTime < m->silverTime))
            out.push_back({path, fmt::format("{}: goldTime {} must be below silverTime {}", path, m->goldTime, m->silverTime)});
    }
    return out;
}

// The rule for DeathBounds ("below the whole track"), for each bound's area with x-span [l, r], top T
// and bottom B:
//  - a pit bound is one with track beside both of its sides (at l - 0.05 and r + 0.05) whose surface
//    rises at least kPitRim above T; it may fill its pit, but no track over its span lies below B
//    (nothing is hidden beneath it);
//  - every other bound is a floor bound: every track point over its span lies at or above T;
//  - together the bounds span the track's full width, so a fall anywhere ends in one.
// A bound moved up onto or over the track breaks the floor rule; one floating in a pit the pit rule.
// The level's bounds are root objects; a DeathBounds inside another object belongs to that object's
// hazard (a laser gate's beam, standing on the track) and is left out.
std::vector<LevelProblem> DeathBoundsProblems(engine::Engine& e) {
    std::vector<LevelProblem> out;
    const std::vector<Solid> track = Track(e, out);
    const std::vector<Segment> outline = Outline(track);
    Box extent;
    for (const Solid& s : track)
        for (const ColliderShape& shape : s.shapes) extent.Add(shape);
    // Without track there is no height or width to compare the bounds with.
    if (extent.empty()) return {{"", "the level has no track colliders"}};
    std::vector<std::pair<float, float>> spans;
    auto bounds = AllInScene<DeathBounds>(e);
    std::erase_if(bounds, [](DeathBounds* d) { return d->object().parent() != nullptr; });
    if (bounds.empty()) out.push_back({"", "the level has no DeathBounds"});
    for (DeathBounds* d : bounds) {
        const std::string name = d->object().Path();
        // All colliders on the bound's object merge into one box, so gaps between them count as
        // covered.
        Box area;
        for (engine::Collider2D* c : d->object().GetAll<engine::Collider2D>())
            for (const ColliderShape& shape : WorldShapes(*c, out)) area.Add(shape);
        if (area.empty()) {
            out.push_back({name, name + " has no collider"});
            continue;
        }
        spans.emplace_back(area.lo.x, area.hi.x);
        const std::optional<float> left = SurfaceAt(outline, area.lo.x - 0.05f);
        const std::optional<float> right = SurfaceAt(outline, area.hi.x + 0.05f);
        const std::optional<float> low = LowestOver(outline, area.lo.x, area.hi.x);
        // A bound with its top at -5 is a pit bound when the track beside both sides reaches -4 or
        // higher. If either side is lower or has no track, the floor rule applies.
        const bool pit = left && right && std::min(*left, *right) >= area.hi.y + kPitRim;
        // The small tolerance keeps rounding from reporting track that is level with the bound's
        // edge. With no track over the span, low is empty and neither rule can fail.
        if (pit && low && *low < area.lo.y - 1e-3f)
            out.push_back({name, fmt::format("{}: a pit bound with track beneath it (y = {:.2f} below its bottom {:.2f})",
                                             name, *low, area.lo.y)});
        if (!pit && low && *low < area.hi.y - 1e-3f)
            out.push_back({name, fmt::format("{}: its top y = {:.2f} is above the track beneath it (lowest y = {:.2f})",
                                             name, area.hi.y, *low)});
    }
    // Sorted by left edge, the spans can be swept once, with covered marking how far they reach
    // without a gap. For track from 0 to 100 and spans [-5, 40], [30, 70], [80, 110], covered goes
    // 0, 40, 70; the last span starts beyond 70 and is skipped, so 70 to 100 is reported.
    std::sort(spans.begin(), spans.end());
    float covered = extent.lo.x;
    for (auto [lo, hi] : spans)
        if (lo <= covered) covered = std::max(covered, hi);
    // A level without bounds was already reported above, so the gap message is left out.
    if (!bounds.empty() && covered < extent.hi.x)
        out.push_back({"", fmt::format("the death bounds leave x = {:.2f} .. {:.2f} of the track uncovered", covered,
                                       extent.hi.x)});
    return out;
}

std::vector<LevelProblem> RespawnProblems(engine::Engine& e) {
    std::vector<LevelProblem> out;
    const std::vector<Solid> track = Track(e, out);
    for (Checkpoint* cp : AllInScene<Checkpoint>(e)) {
        const std::string name = cp->object().Path();
        if (!cp->respawnPoint) {
            out.push_back({name, name + " has no respawn point"});
            continue;
        }
        const Vec2 p(cp->respawnPoint->transform().position());
        for (const Solid& s : track)
            if (std::any_of(s.shapes.begin(), s.shapes.end(),
                            [&](const ColliderShape& shape) { return Overlaps(shape, p, kRespawnClearance); })) {
                out.push_back({name, fmt::format("{}: respawn point ({:.2f}, {:.2f}) is inside or against {}", name, p.x,
                                                 p.y, s.collider->object().Path())});
                // One obstructing collider is enough, so a checkpoint gives at most one problem of
                // this kind.
                break;
            }
    }
    return out;
}

std::vector<LevelProblem> EndMarkerProblems(engine::Engine& e) {
    const auto bars = AllInScene<LevelProgressPercentage>(e);
    const auto finishes = AllInScene<LevelFinish>(e);
    // With none or several of either, it would be unclear which marker belongs to which finish.
    if (bars.size() != 1 || finishes.size() != 1) return {{"", "needs one LevelProgressPercentage and one LevelFinish"}};
    const std::string bar = bars[0]->object().Path();
    if (!bars[0]->endTransform) return {{bar, bar + " has no endTransform"}};
    std::vector<LevelProblem> out;
    const std::string finish = finishes[0]->object().Path();
    Box area;
    // Solid colliders on the finish object are ignored; the marker is measured against the trigger
    // area alone.
    for (engine::Collider2D* c : finishes[0]->object().GetAll<engine::Collider2D>())
        if (c->isTrigger)
            for (const ColliderShape& shape : WorldShapes(*c, out)) area.Add(shape);
    if (area.empty()) return {{finish, finish + " has no trigger collider"}};
    const Vec2 p(bars[0]->endTransform->transform().position());
    // On each axis this is the distance outside the box, or 0 between its sides, so a marker
    // within the area has no gap. For an area from (10, 0) to (12, 4) and a marker at (15, 8) the
    // gap is (3, 4), length 5, which exceeds the tolerance.
    const Vec2 gap = glm::max(glm::max(area.lo - p, p - area.hi), Vec2(0));
    if (glm::length(gap) > kEndMarkerTolerance)
        out.push_back({finish, fmt::format("end marker {} at ({:.2f}, {:.2f}) is {:.2f} from the finish trigger",
                                           bars[0]->endTransform->Path(), p.x, p.y, glm::length(gap))});
    return out;
}

// A level with no checkpoints at all fails too, since any_of is false on an empty list.
std::vector<LevelProblem> CheckpointProblems(engine::Engine& e) {
    const auto checkpoints = AllInScene<Checkpoint>(e);
    if (std::any_of(checkpoints.begin(), checkpoints.end(), [](const Checkpoint* c) { return !c->isStartPoint; }))
        return {};
    return {{"", "the level has no checkpoint of its own (only the rider's start point)"}};
}

std::vector<LevelProblem> FirstPitProblems(engine::Engine& e) {
    const auto spawners = AllInScene<PogoSpawner>(e);
    // A missing spawner is left to ManagerProblems to report.
    if (spawners.empty()) return {};
    const float start = spawners.front()->object().transform().position().x;
    float firstPit = std::numeric_limits<float>::infinity();
    for (const engine::Track* t : AllInScene<engine::Track>(e)) {
        // Pit positions are relative to the track's object, so its x is added before they are
        // compared with the start. Pits at or behind the start are passed over.
        const float x0 = t->transform().position().x;
        for (const engine::Vec4& pit : t->Pits(kFirstPitDepth))
            if (x0 + pit.x > start) firstPit = std::min(firstPit, x0 + pit.x);
    }
    // From a start at x = 0, a first pit at 30 still passes, while one at 45 needs a checkpoint
    // between.
    if (firstPit - start <= kFirstPitReach) return {};
    for (const Checkpoint* c : AllInScene<Checkpoint>(e)) {
        const float x = c->object().transform().position().x;
        // Both comparisons are strict: a checkpoint level with the start or with the pit's edge
        // does not count.
        if (!c->isStartPoint && x > start && x < firstPit) return {};
    }
    return {{"", fmt::format("no checkpoint before the first pit at x = {:.1f}, {:.1f} from the start", firstPit, firstPit - start)}};
}

std::vector<LevelProblem> CheckLevel(engine::Engine& e) {
    std::vector<LevelProblem> out;
    // The order here is the order of the problems in the result. A new rule needs the same
    // signature to join the list.
    for (auto rule : {ManagerProblems, DeathBoundsProblems, RespawnProblems, EndMarkerProblems, CheckpointProblems, FirstPitProblems})
        for (LevelProblem& p : rule(e)) out.push_back(std::move(p));
    return out;
}

// Keeps the order of the problems and drops their object paths.
std::vector<std::string> Messages(const std::vector<LevelProblem>& problems) {
    std::vector<std::string> out;
    out.reserve(problems.size());
    for (const LevelProblem& p : problems) out.push_back(p.message);
    return out;
}

}  // namespace game
