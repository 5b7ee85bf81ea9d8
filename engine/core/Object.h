#pragma once
// A scene object: name, tag, active flag, transform, children and components.
// Objects are owned by the Engine; hold them through Ref<Object>.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Engine;
class Template;

class Object final : public Trackable {
public:
    Object(Engine& engine, std::string name);
    ~Object() override;

    // Objects come and go with every spawned copy: their blocks are reused (BlockPool.h).
    static void* operator new(std::size_t size) { return blocks::Take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { blocks::Give(p, size); }

    Engine& engine() const { return engine_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    /// Assigned into the storage the name has (a copy of a template reuses the last one's).
    void SetName(std::string_view name) { name_.assign(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string_view tag) { tag_.assign(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    /// The object's own flag, and whether it and all its parents are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Runs Awake/OnEnable or OnDisable on the affected components at once; deactivation also drops
    /// their sequences and delayed calls.
    void SetActive(bool value);

    // --- Hierarchy ---------------------------------------------------------------------------------
    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    /// The topmost ancestor (the object itself for a root).
    Object& Root();
    /// Reparents; keeps the world pose when `worldPositionStays`. nullptr makes it a root.
    void SetParent(Object* parent, bool worldPositionStays = true);
    /// Descendant by relative path "Canvas/PauseMenu" (inactive ones included), or nullptr.
    Object* FindChild(std::string_view path) const;
    /// Path from the root, "Root/Child/Grandchild", for messages.
    std::string Path() const;
    /// True while the engine has destroyed or is about to destroy this object.
    bool IsDestroying() const { return destroying_; }

    // --- Components --------------------------------------------------------------------------------
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// First component of type T (or derived from it) on this object.
    template <class T> T* Get() const;
    template <class T> std::vector<T*> GetAll() const;
    /// First T on this object or its descendants, depth first; inactive objects only when asked.
    template <class T> T* GetInChildren(bool includeInactive = false) const;
    template <class T> void GetAllInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T> std::vector<T*> GetAllInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetAllInChildren(out, includeInactive);
        return out;
    }
    /// First T on this object or its ancestors.
    template <class T> T* GetInParent() const;

    /// Adds a component at run time; it wakes at once when the object is live and active.
    template <class T, class... A> T& Add(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        c->template NoteHooksOf<T>();
        T& ref = *c;
        AddComponent(std::move(c));
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> c);

private:
    friend class Engine;
    friend class Component;

    Engine& engine_;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set true when the engine makes the object live
    bool live_ = false;                // built into the running world (hooks may run)
    bool destroying_ = false;
    bool keepAcrossLoads_ = false;
    const Template* template_ = nullptr;  // on the root of a spawned copy: what its storage is kept for
    Object* parent_ = nullptr;
    std::vector<Object*> children_;  // owned; freed by the engine
    std::vector<std::unique_ptr<Component>> components_;
};

// --- Template definitions -------------------------------------------------------------------------

template <class T> T* Object::Get() const {
    for (auto& c : components_)
        if (auto* t = ComponentCast<T>(c.get()); t && c->IsAlive()) return t;
    return nullptr;
}

template <class T> std::vector<T*> Object::GetAll() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = ComponentCast<T>(c.get()); t && c->IsAlive()) out.push_back(t);
    return out;
}

template <class T> T* Object::GetInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && live_) return nullptr;
    if (T* t = Get<T>()) return t;
    for (Object* child : children_)
        if (T* t = child->GetInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> void Object::GetAllInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && live_) return;
    for (auto& c : components_)
        if (auto* t = ComponentCast<T>(c.get()); t && c->IsAlive()) out.push_back(t);
    for (Object* child : children_) child->GetAllInChildren(out, includeInactive);
}

template <class T> T* Object::GetInParent() const {
    for (const Object* o = this; o; o = o->parent_)
        if (T* t = o->Get<T>()) return t;
    return nullptr;
}

template <class T> T* Component::Get() const { return object_->Get<T>(); }
template <class T> T* Component::GetInChildren(bool includeInactive) const { return object_->GetInChildren<T>(includeInactive); }
template <class T> T* Component::GetInParent() const { return object_->GetInParent<T>(); }

}  // namespace engine
