// Collider outlines, joints and contacts as lines and points for the --physics-debug overlay.

#include <cmath>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

// Appends to both vectors without clearing them, so the caller decides whether to start empty.
// Shape vertices are stored in body space and go through the body's transform before being drawn.
void Physics2D::DebugGeometry(std::vector<DebugLine>& lines, std::vector<DebugPoint>& points) const {
    const b2World& world = impl_->world;
    auto line = [&](const b2Vec2& a, const b2Vec2& b, const Color& c) { lines.push_back({FromB2(a), FromB2(b), c}); };
    for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        Color bodyColor = kDebugStatic;
        // Being disabled outranks the body type, and a sensor's trigger colour outranks both only
        // while the body is enabled. Sleep is shown for dynamic bodies alone.
        if (!b->IsEnabled())
            bodyColor = kDebugNotSimulated;
        else if (b->GetType() == b2_dynamicBody)
            bodyColor = b->IsAwake() ? kDebugDynamic : kDebugAsleep;
        else if (b->GetType() == b2_kinematicBody)
            bodyColor = kDebugKinematic;
        const b2Transform& xf = b->GetTransform();
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            const Color color = f->IsSensor() && b->IsEnabled() ? kDebugTrigger : bodyColor;
            const b2Shape* shape = f->GetShape();
            switch (shape->GetType()) {
                case b2Shape::e_circle: {
                    const auto* s = static_cast<const b2CircleShape*>(shape);
                    const b2Vec2 centre = b2Mul(xf, s->m_p);
                    constexpr int kSegments = 20;
                    b2Vec2 prev = centre + b2Vec2(s->m_radius, 0);
                    // Twenty chords of 18 degrees each. prev starts at angle 0 and i = 20 comes
                    // back to a full turn, which closes the outline.
                    for (int i = 1; i <= kSegments; ++i) {
                        const float a = 2 * b2_pi * static_cast<float>(i) / kSegments;
                        const b2Vec2 next = centre + s->m_radius * b2Vec2(std::cos(a), std::sin(a));
                        line(prev, next, color);
                        prev = next;
                    }
                    line(centre, centre + s->m_radius * xf.q.GetXAxis(), color);  // shows the turn
                    break;
                }
                case b2Shape::e_polygon: {
                    const auto* s = static_cast<const b2PolygonShape*>(shape);
                    // The modulo joins the last vertex to the first: with 4 vertices, i = 3 draws
                    // from 3 to 0.
                    for (int i = 0; i < s->m_count; ++i)
                        line(b2Mul(xf, s->m_vertices[i]), b2Mul(xf, s->m_vertices[(i + 1) % s->m_count]), color);
                    break;
                }
                case b2Shape::e_edge: {
                    const auto* s = static_cast<const b2EdgeShape*>(shape);
                    line(b2Mul(xf, s->m_vertex1), b2Mul(xf, s->m_vertex2), color);
                    break;
                }
                case b2Shape::e_chain: {
                    const auto* s = static_cast<const b2ChainShape*>(shape);
                    // A chain is open, so n vertices give n - 1 lines. Box2D stores a loop with
                    // its first vertex repeated at the end, so loops close without special
                    // handling.
                    for (int i = 0; i + 1 < s->m_count; ++i) line(b2Mul(xf, s->m_vertices[i]), b2Mul(xf, s->m_vertices[i + 1]), color);
                    break;
                }
                default: break;
            }
        }
    }
    for (const b2Joint* j = world.GetJointList(); j; j = j->GetNext()) {
        // Only body A is tested; a joint whose body B alone is disabled is still drawn.
        if (!const_cast<b2Joint*>(j)->GetBodyA()->IsEnabled()) continue;  // Box2D has no const accessor
        line(j->GetAnchorA(), j->GetAnchorB(), kDebugJoint);
    }
    for (const b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
        // Box2D's list also holds contacts whose bounding boxes overlap without the shapes
        // touching, so those are filtered out, as are sensors, which have no contact points.
        if (!c->IsTouching() || c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
        const int n = c->GetManifold()->pointCount;
        if (n == 0) continue;
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        for (int i = 0; i < n; ++i) {
            points.push_back({FromB2(wm.points[i]), kDebugContact});
            // A short tick from the point along the normal, which runs from fixture A to fixture
            // B. A point at (1, 0) with normal (0, 1) gets a tick ending at (1, 0.3) in Box2D's
            // coordinates.
            line(wm.points[i], wm.points[i] + 0.3f * wm.normal, kDebugContact);
        }
    }
}

}  // namespace engine
