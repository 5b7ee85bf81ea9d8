// Colliders find the body they belong to (or get a static one of their own) and are built into
// fixtures whenever what they were built from changes.

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {

// A transform's local placement as a 2D map (translation, turn, scale).
Affine2D LocalAffine(const Transform& t) {
    // The columns are the turned and scaled axes, so scale applies first, then the turn, then the
    // translation. A 90 degree turn with scale (2, 1) sends x to (0, 2) and y to (-1, 0).
    const float a = ZAngle(t.localRotation());
    const float c = std::cos(a), s = std::sin(a);
    const Vec3& sc = t.localScale();
    return {Vec2(c, s) * sc.x, Vec2(-s, c) * sc.y, Vec2(t.localPosition())};
}

Affine2D ScaleAffine(const Vec3& s) { return {{s.x, 0}, {0, s.y}, {0, 0}}; }

const char* ColliderTypeName(const Collider2D& c) {
    if (dynamic_cast<const BoxCollider2D*>(&c)) return "BoxCollider2D";
    if (dynamic_cast<const CircleCollider2D*>(&c)) return "CircleCollider2D";
    if (dynamic_cast<const CapsuleCollider2D*>(&c)) return "CapsuleCollider2D";
    if (dynamic_cast<const PolygonCollider2D*>(&c)) return "PolygonCollider2D";
    if (dynamic_cast<const EdgeCollider2D*>(&c)) return "EdgeCollider2D";
    return "Collider2D";
}

// Points closer than Box2D's tolerance merged, so its shape checks never fire; into `out`.
std::vector<b2Vec2>& Welded(const std::vector<Vec2>& pts, bool loop, std::vector<b2Vec2>& out) {
    const float minDist = 1.5f * b2_linearSlop;
    out.clear();
    // Each point is measured against the last one kept, not the last one seen. With a slop of
    // 0.005 the limit is 0.0075, so of points at x = 0, 0.005 and 0.01 the second goes and the
    // third stays.
    for (Vec2 p : pts)
        if (out.empty() || b2DistanceSquared(out.back(), ToB2(p)) > minDist * minDist) out.push_back(ToB2(p));
    // In a loop the last point also neighbours the first, so an outline that repeats its start at
    // the end loses the repeat. One point is left even if all coincide.
    if (loop)
        while (out.size() > 1 && b2DistanceSquared(out.front(), out.back()) <= minDist * minDist) out.pop_back();
    return out;
}

// Twice the signed area by the shoelace sum: positive for counterclockwise points, negative for
// clockwise ones. A counterclockwise unit square gives 2.
float Area2(const std::vector<b2Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) a += b2Cross(p[i], p[(i + 1) % p.size()]);
    return a;
}

void ReportShapeError(const Collider2D& c, const std::string& error) {
    Log::Error("{} › {}: {}", c.object().Path(), ColliderTypeName(c), error);
}

// Compares the versions of `o`'s transform and its ancestors' with `seen`, and updates `seen`.
bool VersionsChanged(const Object& o, std::vector<uint32_t>& seen) {
    // The walk goes on after the first difference, so that `seen` matches the whole chain
    // afterwards and the next call reports only newer changes.
    size_t i = 0;
    bool changed = false;
    for (const Object* x = &o; x; x = x->parent(), ++i) {
        const uint32_t v = x->transform().version();
        if (i == seen.size()) {
            seen.push_back(v);
            changed = true;
        } else if (seen[i] != v) {
            seen[i] = v;
            changed = true;
        }
    }
    if (i != seen.size()) {
        seen.resize(i);
        changed = true;
    }
    return changed;
}


}  // namespace

// The search starts at the collider's own object and goes up, so the nearest body wins.
BodyRecord* Physics2D::Impl::FindBody(const Collider2D& c) const {
    for (const Object* o = &c.object(); o; o = o->parent())
        if (BodyRecord* r = BodyOf(*o)) return r;
    return nullptr;
}

void Physics2D::Impl::DestroyFixtures(ColliderRecord& c) {
    for (b2Fixture* f : c.fixtures) {
        // Must be read before the fixture is destroyed. Triggers have density 0 and never counted
        // towards the mass.
        if (f->GetDensity() > 0 && c.attached) c.attached->massDirty = true;
        // Box2D ends the fixture's contacts inside this call, so a caller that is only rebuilding
        // must have raised `rebuilding` beforehand.
        f->GetBody()->DestroyFixture(f);
    }
    c.fixtures.clear();
}

void Physics2D::Impl::Detach(ColliderRecord& c) {
    // Fixtures go first: destroying the body would free them too and leave dangling pointers in
    // the list, and `attached` is still needed to mark the mass.
    DestroyFixtures(c);
    if (c.own) {
        world.DestroyBody(c.own->body);
        c.own.reset();
    }
    c.attached = nullptr;
    // An empty key makes the next SyncCollider build fixtures even if nothing else changed.
    c.key.clear();
}

// Turns one shape into one or more fixtures. Box2D clones the shape it is given, so the shapes
// here can live on the stack. A shape that fails is skipped alone; the collider's other shapes are
// still built.
void Physics2D::Impl::CreateFixture(ColliderRecord& c, const ColliderShape& s, b2FixtureDef& fd, b2Body* body) {
    auto add = [&](const b2Shape& shape) {
        fd.shape = &shape;
        c.fixtures.push_back(body->CreateFixture(&fd));
    };
    switch (s.kind) {
        case ColliderShape::Kind::Polygon: {
            const std::vector<b2Vec2>& v = Welded(s.points, true, welded);
            // Area2 is twice the area, so the limit is an area of 2 * b2_epsilon. The test also
            // turns away clockwise points, whose sum is negative.
            if (v.size() < 3 || v.size() > b2_maxPolygonVertices || Area2(v) <= 4 * b2_epsilon) {
                ReportShapeError(*c.collider, "a piece of the shape is too small to collide");
                return;
            }
            b2PolygonShape poly;
            poly.Set(v.data(), static_cast<int32>(v.size()));
            add(poly);
            break;
        }
        case ColliderShape::Kind::Circle: {
            // Written as a negation so that a NaN radius is turned away too.
            if (s.points.empty() || !(s.radius > 0)) return;
            b2CircleShape circle;
            circle.m_p = ToB2(s.points[0]);
            circle.m_radius = s.radius;
            add(circle);
            break;
        }
        case ColliderShape::Kind::Edges: {
            const std::vector<b2Vec2>& v = Welded(s.points, s.loop, welded);
            const size_t n = v.size();
            // Four points make 4 edges as a loop and 3 when open. A loop welded down to two points
            // gets one edge instead of the same edge twice. For n = 0 the subtraction wraps, but
            // the check below returns before the value is used.
            const size_t segments = s.loop && n >= 3 ? n : n - 1;
            if (n < 2) {
                ReportShapeError(*c.collider, "the points are too close together to make an edge");
                return;
            }
            for (size_t i = 0; i < segments; ++i) {
                b2EdgeShape edge;
                edge.SetTwoSided(v[i], v[(i + 1) % n]);
                add(edge);
            }
            break;
        }
        case ColliderShape::Kind::Chain: {
            const std::vector<b2Vec2>& v = Welded(s.points, s.loop, welded);
            b2ChainShape chain;
            if (s.loop) {
                if (v.size() < 3) {
                    ReportShapeError(*c.collider, "a loop needs 3 points that are not too close together");
                    return;
                }
                // CreateLoop adds the closing segment itself, so the first point must not be
                // repeated at the end; Welded has seen to that.
                chain.CreateLoop(v.data(), static_cast<int32>(v.size()));
            } else {
                if (v.size() < 2) {
                    ReportShapeError(*c.collider, "the points are too close together to make a chain");
                    return;
                }
                // Ghost ends continue the first and last segments straight on.
                const b2Vec2 prev = v[0] + (v[0] - v[1]);
                // Last points (2, 0) and (3, 0) give a ghost at (4, 0).
                const b2Vec2 next = v.back() + (v.back() - v[v.size() - 2]);
                chain.CreateChain(v.data(), static_cast<int32>(v.size()), prev, next);
            }
            add(chain);
            break;
        }
    }
}

// Works in three stages: find the body, bring the map into that body's space up to date, then
// rebuild the fixtures if their inputs differ. Each stage invalidates what the next one relies on,
// so the order matters.
void Physics2D::Impl::SyncCollider(ColliderRecord& c, bool moved, bool regrouped) {
    Collider2D& col = *c.collider;
    Object& obj = col.object();
    const bool fieldsChanged = col.fieldsChanged_.changed;
    col.fieldsChanged_.changed = false;
    bool mapChanged = false;  // toBody made anew (perhaps the same)
    if (attachAll || c.attachDirty || (regrouped && AncestorsChanged(obj, c.chain))) {
        BodyRecord* want = FindBody(col);
        // A collider with no body above it is settled only if it already has a static one of its
        // own.
        const bool same = c.attached && !c.attachDirty && (want ? c.attached == want : c.own.has_value());
        if (!same) {
            // Contacts that end while the count is raised are marked as a rebuild, not a real
            // separation.
            ++rebuilding;
            Detach(c);
            --rebuilding;
            if (want) {
                c.attached = want;
            } else {
                c.own.emplace();
                const Vec3 pos = obj.transform().position();
                const Quat rot = obj.transform().rotation();
                b2BodyDef def;
                def.type = b2_staticBody;
                def.position = b2Vec2(pos.x, pos.y);
                def.angle = ZAngle(rot);
                c.own->body = world.CreateBody(&def);
                c.own->type = Rigidbody2D::BodyType::Static;
                c.own->positionSeen = pos;
                c.own->rotationSeen = rot;
                // Points into this record's own storage, so the record must not be moved or copied
                // while attached.
                c.attached = &*c.own;
            }
        }
        // Recorded even when the body stayed the same, since the objects in between may have
        // changed; the cached maps are dropped for the same reason.
        RecordAncestors(obj, c.chain);
        WatchChain(obj);
        watchListDirty = true;  // it may hang from other transforms now
        c.attachDirty = false;
        c.chainValid = false;
        c.toBodyValid = false;
    }

    if (c.own) {
        // A static collider follows its object.
        if (!c.toBodyValid || (moved && VersionsChanged(obj, c.worldVersions))) {
            const Vec3 pos = obj.transform().position();
            const Quat rot = obj.transform().rotation();
            // The map can be stale with the pose unchanged, for instance after a change of scale
            // alone; then the body is left where it is.
            if (pos != c.own->positionSeen || rot != c.own->rotationSeen) {
                c.own->body->SetTransform(b2Vec2(pos.x, pos.y), ZAngle(rot));
                WakeTouching(c.own->body);
                c.own->positionSeen = pos;
                c.own->rotationSeen = rot;
            }
            // Position and turn are already in the static body's pose, so only scale goes into the
            // map.
            c.toBody = ScaleAffine(obj.transform().lossyScale());
            c.toBodyValid = true;
            mapChanged = true;
        }
    } else {
        const Object* bodyObject = &c.attached->rb->object();
        size_t n = 0;
        bool same = c.chainValid;
        if (same && moved) {
            // Compares versions link by link from the collider up to, but not including, the
            // body's object. A collider on the body's own object has no links and keeps the
            // identity map.
            for (const Object* o = &obj; o && o != bodyObject; o = o->parent(), ++n)
                same = same && n < c.chainVersions.size() && c.chainVersions[n] == o->transform().version();
            same = same && n == c.chainVersions.size();
        }
        if (!same) {
            c.chainAffine = Affine2D();
            c.chainVersions.clear();
            for (const Object* o = &obj; o && o != bodyObject; o = o->parent()) {
                // Each parent's map goes on the left, so the innermost applies first. A child at x
                // = 1 under a parent at x = 3 with scale 2 lands at 2 * 1 + 3 = 5.
                c.chainAffine = LocalAffine(o->transform()) * c.chainAffine;
                c.chainVersions.push_back(o->transform().version());
            }
            c.chainValid = true;
            c.toBodyValid = false;
        }
        if (!c.toBodyValid || moved) {
            const Vec3 scale = bodyObject->transform().lossyScale();
            // The body's own scale is kept out of chainAffine, so a change of it needs no new walk
            // up the chain.
            if (!c.toBodyValid || scale != c.scaleSeen) {
                c.toBody = ScaleAffine(scale) * c.chainAffine;
                c.scaleSeen = scale;
                c.toBodyValid = true;
                mapChanged = true;
            }
        }
    }
    const Affine2D& toBody = c.toBody;
    // The fixtures are made from the fields and the map alone: with neither new they stand.
    if (!fieldsChanged && !mapChanged && !c.key.empty()) return;

    key.clear();
    key.insert(key.end(), {col.isTrigger ? 1.0f : 0.0f, col.offset->x, col.offset->y, col.friction, col.bounciness,
                           toBody.x.x, toBody.x.y, toBody.y.x, toBody.y.y, toBody.t.x, toBody.t.y});
    col.AppendShapeKey(key);
    // A comparison of bits, so a NaN field equals itself and does not cause a rebuild at each
    // look.
    if (key.size() == c.key.size() && std::memcmp(key.data(), c.key.data(), key.size() * sizeof(float)) == 0) return;

    // A changed trigger flag ends the contacts for real: they come back as the other kind.
    const bool quiet = c.builtAsTrigger == col.isTrigger;
    if (quiet) ++rebuilding;
    DestroyFixtures(c);
    if (quiet) --rebuilding;
    // Stored before building, so a shape that fails is not tried and reported again with the same
    // data.
    c.key = key;
    c.builtAsTrigger = col.isTrigger;

    shapes.Clear();
    std::string error;
    if (!col.BuildShapes(toBody, shapes, error)) {
        ReportShapeError(col, error);  // reported once; tried again when the data changes
        return;
    }
    b2FixtureDef fd;
    fd.friction = std::max(0.0f, col.friction.get());
    fd.restitution = std::clamp(col.bounciness.get(), 0.0f, 1.0f);
    fd.isSensor = col.isTrigger;
    fd.density = col.isTrigger ? 0.0f : 1.0f;  // the body's mass is spread over its solid colliders
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    for (const ColliderShape& s : shapes) CreateFixture(c, s, fd, c.attached->body);
    // Adding a solid fixture makes Box2D recompute the body's mass from density, so the mass has
    // to be applied again.
    if (!col.isTrigger) c.attached->massDirty = true;
    // A sleeping body would otherwise not react to its new shape.
    if (c.attached->body->GetType() != b2_staticBody) c.attached->body->SetAwake(true);
}

}  // namespace engine
