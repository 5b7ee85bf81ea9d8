/*
 * Keeps the object tree and its components consistent, and leaves activation hooks and the root
 * list to the Engine. Changes to an object that is not live are just stored; on a live one that is
 * not being destroyed, SetActive and SetParent pass the parent's active state to
 * Engine::Propagate, and AddComponent wakes the component itself.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

Object::Object(Engine& engine, std::string name) : engine_(engine), transform_(*this), name_(std::move(name)) {}

Object::~Object() {
    // Components go first, while the children still exist; each child's destructor then frees its
    // own subtree.
    components_.clear();
    for (Object* c : children_) delete c;
}

Object& Object::Root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

void Object::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    if (!live_ || destroying_) return;
    engine_.Propagate(*this, parent_ ? parent_->activeInHierarchy_ : true);
}

void Object::SetParent(Object* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (Object* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // The world pose depends on the current parent, so it is read before detaching.
    const Vec3 pos = transform_.position();
    const Quat rot = transform_.rotation();
    const Vec3 scale = transform_.lossyScale();
    engine_.DetachFromParent(*this);
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
    } else if (live_) {
        engine_.roots_.push_back(this);
    }
    if (worldPositionStays) {
        transform_.SetPositionAndRotation(pos, rot);
        const Vec3 ps = parent ? parent->transform_.lossyScale() : Vec3(1);
        // A world scale of 6 under a parent scale of 2 becomes 3 locally. A zero parent scale
        // cannot be divided out, so the world value is used as it is.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        transform_.SetLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
    }
    engine_.MarkOrderDirty();
    if (live_ && !destroying_) engine_.Propagate(*this, parent ? parent->activeInHierarchy_ : true);
}

Object* Object::FindChild(std::string_view path) const {
    const Object* o = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // Empty and "." parts are skipped, so "A//B" equals "A/B" and an empty path returns this
        // object.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        const Object* next = nullptr;
        // The first live match is taken without backtracking: a later sibling of the same name is
        // not searched.
        for (const Object* c : o->children_)
            if (c->name_ == part && !c->destroying_) { next = c; break; }
        if (!next) return nullptr;
        o = next;
    }
    return const_cast<Object*>(o);
}

std::string Object::Path() const {
    std::string p = name_;
    for (const Object* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

Component& Object::AddComponent(std::unique_ptr<Component> c) {
    Component& ref = *c;
    c->object_ = this;
    // The component is owned and listed before Awake runs, so Awake can already use its object.
    components_.push_back(std::move(c));
    engine_.MarkOrderDirty();
    if (live_ && activeInHierarchy_ && !destroying_) {
        ref.awoken_ = true;
        ref.Awake();
        // Awake may have disabled or destroyed the component or deactivated the object, so all
        // three are checked again.
        if (ref.enabled_ && activeInHierarchy_ && ref.IsAlive()) engine_.EnableComponent(ref);
    }
    return ref;
}

}  // namespace engine
