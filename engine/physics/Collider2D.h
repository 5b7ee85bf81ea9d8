#pragma once
// Base of the 2D colliders. A collider joins the nearest enabled Rigidbody2D on its object or above
// it; with none it is a static collider placed at its own object. All fields are live: a change takes
// effect before the next physics step. Disabling the component removes it from physics at once and
// ends its trigger overlaps (OnTriggerExit on both sides, immediately).

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Schema.h"
#include "engine/physics/ConvexDecomposition.h"
#include "engine/physics/LiveField.h"

namespace engine {

class Physics2D;
class Rigidbody2D;
struct ColliderRecord;

/// A 2D affine map (x and y columns plus translation) from a collider's local space to its body.
struct Affine2D {
    /// Images of the local x and y unit vectors, and of the origin.
    Vec2 x{1, 0};
    Vec2 y{0, 1};
    Vec2 t{0, 0};
    /// Maps a local point.
    Vec2 Apply(Vec2 p) const { return x * p.x + y * p.y + t; }
    /// Negative when the map mirrors (a negative scale), which reverses windings.
    float Det() const { return x.x * y.y - x.y * y.x; }
    /// The largest stretch of a unit length (what a circle's radius is scaled by).
    float MaxScale() const;
    /// `a` after `b`: (a * b).Apply(p) == a.Apply(b.Apply(p)).
    friend Affine2D operator*(const Affine2D& a, const Affine2D& b);
};

/// One piece of collision geometry in body space, produced by a collider for Physics2D.
struct ColliderShape {
    enum class Kind {
        Polygon,  // convex, counter-clockwise, 3 to 8 points
        Circle,   // points[0] is the centre
        Edges,    // two-sided segments along points (closed when `loop`)
        Chain,    // one-sided: solid on the right of the direction of travel; open, or closed when `loop`
    };
    /// What the points mean.
    Kind kind = Kind::Polygon;
    /// Corners, the centre, or the line's vertices, in body space.
    std::vector<Vec2> points;
    /// Circles only.
    float radius = 0;
    /// Edges and chains: the last point joins the first.
    bool loop = false;
};

/// The shapes colliders build. Emptying keeps the shapes and their point lists, so building a collider
/// again needs no heap blocks once the list has held as many points.
class ShapeList {
public:
    /// Working storage of colliders that work their shapes out (an outline mapped to the body, and its
    /// convex pieces), kept with the list for the same reason.
    struct Scratch {
        std::vector<Vec2> outline;
        ConvexPieces pieces;
    };

    /// A shape of `kind` at the end, with no points, radius 0 and no loop (references to earlier
    /// shapes may move).
    ColliderShape& Add(ColliderShape::Kind kind);
    void Clear() { count_ = 0; }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    ColliderShape& operator[](size_t i) { return shapes_[i]; }
    const ColliderShape& operator[](size_t i) const { return shapes_[i]; }
    const ColliderShape* begin() const { return shapes_.data(); }
    const ColliderShape* end() const { return shapes_.data() + count_; }
    Scratch& scratch() { return scratch_; }

private:
    std::vector<ColliderShape> shapes_;
    size_t count_ = 0;
    Scratch scratch_;
};

class Collider2D : public Component {
protected:
    // Set by any write to the fields below (and those of the subclasses); cleared by the physics.
    ChangeFlag fieldsChanged_;

public:
    /// A trigger reports overlaps (OnTriggerEnter/Stay/Exit) instead of colliding.
    Live<bool> isTrigger{fieldsChanged_, false};
    /// Shift of the shape in the object's local space (scaled with the object).
    Live<Vec2> offset{fieldsChanged_, Vec2(0, 0)};
    /// Coulomb friction; two colliders mix as the square root of the product.
    Live<float> friction{fieldsChanged_, 0.4f};
    /// Restitution 0..1; two colliders mix as the larger of the two.
    Live<float> bounciness{fieldsChanged_, 0.0f};

    /// The body this collider is part of, or nullptr for a static collider.
    Rigidbody2D* attachedRigidbody() const;

    /// Appends this collider's geometry mapped by `toBody`. Returns false with `error` filled when the
    /// collider's data cannot make a shape (the collider then takes no part in physics).
    virtual bool BuildShapes(const Affine2D& toBody, ShapeList& out, std::string& error) const = 0;
    /// The same into a plain list, for tools and checks that keep the shapes.
    bool BuildShapes(const Affine2D& toBody, std::vector<ColliderShape>& out, std::string& error) const;
    /// Appends every value the geometry depends on, so a change can be noticed.
    virtual void AppendShapeKey(std::vector<float>& key) const = 0;

    /// Joins the physics (from the next step on) / leaves it at once, delivering owed trigger exits.
    void OnEnable() override;
    void OnDisable() override;

    /// How far from its body a shape may reach, in metres, and how many points an outline may have.
    /// Beyond them Box2D fails its own checks (a box of 1e20 m aborts) or takes minutes per step.
    static constexpr float kMaxReach = 1e5f;
    static constexpr size_t kMaxPoints = 4096;

protected:
    /// True when the shapes from `first` on lie within kMaxReach of the body (all finite); else
    /// false with `error` saying so. Every BuildShapes ends with it.
    static bool WithinReach(const ShapeList& shapes, size_t first, std::string& error);
    /// True when an outline of `count` points is at most kMaxPoints; else false with `error`.
    static bool PointCountWithinReach(size_t count, std::string& error);

    /// The fields every collider shares, for the subclasses' Describe.
    template <class C> static void DescribeCommon(Schema<C>& s) {
        s.Field("isTrigger", &Collider2D::isTrigger);
        s.Field("offset", &Collider2D::offset);
        s.Field("friction", &Collider2D::friction);
        s.Field("bounciness", &Collider2D::bounciness);
    }

private:
    friend class Physics2D;
    Physics2D* physics_ = nullptr;
    ColliderRecord* record_ = nullptr;
};

}  // namespace engine
