/*
 * Holds what the collider kinds share: composing affine maps, reusing shape storage, limiting the
 * reach and point count of their geometry, and entering or leaving the physics. OnEnable looks up
 * the module and registers the collider; OnDisable takes it out again through the pointer kept in
 * physics_, which is null when no module was found.
 */
#include "engine/physics/Collider2D.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

float Affine2D::MaxScale() const { return std::max(glm::length(x), glm::length(y)); }

Affine2D operator*(const Affine2D& a, const Affine2D& b) {
    Affine2D r;
    r.x = a.x * b.x.x + a.y * b.x.y;
    r.y = a.x * b.y.x + a.y * b.y.y;
    // b's origin is a point, so it takes a's translation as well; the columns above are directions
    // and do not.
    r.t = a.Apply(b.t);
    return r;
}

ColliderShape& ShapeList::Add(ColliderShape::Kind kind) {
    // Entries past count_ are left over from before a Clear. They are taken again with the
    // capacity of their point lists, which is why each field is reset below.
    if (count_ == shapes_.size()) shapes_.emplace_back();
    ColliderShape& s = shapes_[count_++];
    s.kind = kind;
    s.points.clear();
    s.radius = 0;
    s.loop = false;
    return s;
}

bool Collider2D::BuildShapes(const Affine2D& toBody, std::vector<ColliderShape>& out, std::string& error) const {
    ShapeList list;
    const bool ok = BuildShapes(toBody, list, error);
    // The shapes are moved even when the build failed, so out can hold pieces that were added
    // before the error; callers must look at the result.
    for (size_t i = 0; i < list.size(); ++i) out.push_back(std::move(list[i]));
    return ok;
}

bool Collider2D::WithinReach(const ShapeList& shapes, size_t first, std::string& error) {
    // Starting at first leaves out shapes that were in the list before this collider's.
    for (size_t i = first; i < shapes.size(); ++i) {
        const ColliderShape& s = shapes[i];
        bool inside = std::abs(s.radius) <= kMaxReach;  // false for NaN too
        for (Vec2 p : s.points) inside = inside && std::abs(p.x) <= kMaxReach && std::abs(p.y) <= kMaxReach;
        if (!inside) {
            error = fmt::format("the shape reaches further than {} m from its body (size, offset, points or scale too large)",
                                kMaxReach);
            return false;
        }
    }
    return true;
}

bool Collider2D::PointCountWithinReach(size_t count, std::string& error) {
    if (count <= kMaxPoints) return true;
    error = fmt::format("{} points are more than the {} an outline may have", count, kMaxPoints);
    return false;
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    for (const Object* o = &object(); o; o = o->parent())
        for (auto& c : o->components())
            if (auto* rb = ComponentCast<Rigidbody2D>(c.get()); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider2D::OnEnable() {
    physics_ = engine().GetModule<Physics2D>();
    if (!physics_) {
        Log::Error("{}: a collider needs the Physics2D module, which this engine does not have", object().Path());
        return;
    }
    physics_->Add(*this);
}

void Collider2D::OnDisable() {
    if (physics_) physics_->Remove(*this);
    physics_ = nullptr;
}

}  // namespace engine
