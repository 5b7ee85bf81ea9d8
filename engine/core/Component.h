#pragma once
// Base of every behaviour attached to an object. The engine calls the hooks below at fixed moments of
// the frame (see Engine::Frame); a component overrides only those it needs.

#include <cstdint>
#include <functional>
#include <limits>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {

class Object;
class Transform;
class Engine;
class Collider2D;
struct Collision;

/// Bits of the per-frame hooks a component type overrides; the frame calls only those.
enum HookBits : uint8_t { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4, kAllHooks = 7 };

class Component : public Trackable {
public:
    Component() = default;
    ~Component() override;

    // Components come and go with every spawned effect: their blocks are reused (BlockPool.h).
    static void* operator new(std::size_t size) { return blocks::Take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { blocks::Give(p, size); }
    static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }
    static void operator delete(void* p, std::size_t size, std::align_val_t a) noexcept {
        (void)size;
        ::operator delete(p, a);
    }

    Object& object() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;

    /// The component's own enable flag; hooks other than Awake/OnDestroy run only while it is set
    /// and the object is active in the hierarchy.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    /// Shorthands for lookups on the owning object.
    template <class T> T* Get() const;
    template <class T> T* GetInChildren(bool includeInactive = false) const;
    template <class T> T* GetInParent() const;

    // --- Hooks -----------------------------------------------------------------------------------
    /// Once, when the object is created active (scene load or spawn) or first activated.
    virtual void Awake() {}
    /// Each time the component becomes active and enabled / stops being so (also before OnDestroy).
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    /// Once, before the first FixedUpdate or Update.
    virtual void Start() {}
    /// Every fixed step, before the physics step.
    virtual void FixedUpdate() {}
    /// Once per rendered frame.
    virtual void Update() {}
    /// Once per frame, after every Update and the due sequences.
    virtual void LateUpdate() {}
    /// After the physics step, when a contact of one of this object's colliders begins.
    virtual void OnCollisionEnter(const Collision&) {}
    /// After the physics step, for trigger overlaps of this object's colliders.
    virtual void OnTriggerEnter(Collider2D&) {}
    virtual void OnTriggerStay(Collider2D&) {}
    virtual void OnTriggerExit(Collider2D&) {}
    /// When the object (or this component) is really destroyed.
    virtual void OnDestroy() {}
    /// On a copy built only to warm its template's pool (it never goes live, no other hook runs):
    /// reserve what Awake and the first frames would take from the kept blocks (buffers sized by the
    /// data), so the blocks are there when live copies ask. Never called on a live component.
    virtual void WarmStorage() {}

    // --- Timed work, tied to this component: dropped when its object is destroyed or deactivated ----
    /// Runs `seq` at once up to its first wait, then on in the sequence phase of later frames.
    void StartSequence(Sequence seq);
    /// Calls `fn` once after `seconds` of scaled time.
    void Invoke(float seconds, std::function<void()> fn);
    /// Drops every sequence and delayed call of this component.
    void StopAllSequences();

    /// Records which frame hooks type T overrides (Object::Add and the registry call this); a component
    /// made any other way gets every hook called.
    template <class T> void NoteHooksOf() {
        typeId_ = ComponentTypeId(typeid(T));
        hookMask_ = static_cast<uint8_t>(
            (std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()> ? 0 : kFixedUpdateHook) |
            (std::is_same_v<decltype(&T::Update), void (Component::*)()> ? 0 : kUpdateHook) |
            (std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()> ? 0 : kLateUpdateHook));
    }
    uint8_t hookMask() const { return hookMask_; }

    /// Dense number of the component's concrete type (1, 2, ...), what lookups by type index with.
    uint32_t typeId() const { return typeId_ ? typeId_ : NoteTypeId(); }
    /// The dense number of a concrete type, handed out on first sight.
    static uint32_t ComponentTypeId(const std::type_info& type);

private:
    uint32_t NoteTypeId() const;
    friend class Object;
    friend class Engine;
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyQueued_ = false;
    uint8_t hookMask_ = kAllHooks;
    mutable uint32_t typeId_ = 0;  // 0 until known (set by NoteHooksOf, else on the first lookup)
};

/// `c` as a T (a base or an interface of its concrete type), or nullptr: what dynamic_cast answers, but
/// the answer for each pair of concrete type and T is worked out once and then read from a table, so
/// lookups in per-frame paths cost a few loads instead of a walk of the type hierarchy.
template <class T> T* ComponentCast(Component* c);
template <class T> const T* ComponentCast(const Component* c) { return ComponentCast<T>(const_cast<Component*>(c)); }

namespace detail {
/// Per target type T: the offset of T inside each concrete component type, by type id.
template <class T> struct CastTable {
    static constexpr int32_t kUnknown = std::numeric_limits<int32_t>::min();
    static constexpr int32_t kUnrelated = kUnknown + 1;
    static inline std::vector<int32_t> offsets;
    static int32_t Learn(Component* c, uint32_t id) {
        if (offsets.size() <= id) offsets.resize(id + 1, kUnknown);
        T* t = dynamic_cast<T*>(c);
        return offsets[id] = t ? static_cast<int32_t>(reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c)) : kUnrelated;
    }
};
}  // namespace detail

template <class T> T* ComponentCast(Component* c) {
    if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
        return c;
    } else {
        if (!c) return nullptr;
        using Table = detail::CastTable<std::remove_cv_t<T>>;
        const uint32_t id = c->typeId();
        const int32_t off = id < Table::offsets.size() && Table::offsets[id] != Table::kUnknown ? Table::offsets[id] : Table::Learn(c, id);
        return off == Table::kUnrelated ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + off);
    }
}

}  // namespace engine
