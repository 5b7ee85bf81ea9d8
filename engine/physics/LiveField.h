#pragma once
// A data field of a physics component that notes its own writes, so the physics rebuilds or updates
// only what was written instead of comparing every field of every component before each step.
//
//     collider.isTrigger = true;             // assignment notes the change
//     edge.points.Edit().push_back(p);       // in-place edits go through Edit()
//     const Vec2 o = collider.offset;        // reads convert to the value
//
// The value is the first member, so the data loader and the animator, which write described fields
// through their address, see a plain T. The animator then calls FieldType::written; the loader writes
// before the component joins the physics, which reads every field when it does.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/data/Schema.h"

namespace engine {

/// The change flag a component's live fields share; the physics clears it once it has read them.
struct ChangeFlag {
    bool changed = true;
    void Set() {
        changed = true;
        ++writes_;
    }
    /// Counts the writes to live fields on this thread: while it stands still, no flag was set.
    static uint64_t writes() { return writes_; }

private:
    static inline thread_local uint64_t writes_ = 0;
};

template <class T>
class Live {
public:
    Live(ChangeFlag& owner, T value) : value_(std::move(value)), owner_(&owner) {}
    // A copy would note its writes on the original's owner.
    Live(const Live&) = delete;

    Live& operator=(const T& v) {
        value_ = v;
        owner_->Set();
        return *this;
    }
    Live& operator=(T&& v) {
        value_ = std::move(v);
        owner_->Set();
        return *this;
    }
    Live& operator=(const Live& other) { return *this = other.value_; }

    const T& get() const { return value_; }
    operator const T&() const { return value_; }
    const T* operator->() const { return &value_; }
    // Reading a list field as the list.
    auto size() const requires requires(const T& v) { v.size(); } { return value_.size(); }
    bool empty() const requires requires(const T& v) { v.empty(); } { return value_.empty(); }
    auto begin() const requires requires(const T& v) { v.begin(); } { return value_.begin(); }
    auto end() const requires requires(const T& v) { v.end(); } { return value_.end(); }
    decltype(auto) operator[](size_t i) const requires requires(const T& v) { v[i]; } { return value_[i]; }
    decltype(auto) front() const requires requires(const T& v) { v.front(); } { return value_.front(); }
    decltype(auto) back() const requires requires(const T& v) { v.back(); } { return value_.back(); }

    /// The value for changing in place; counts as a write. Keep the reference for the change at hand
    /// only: a later write through it would go unnoticed once the physics has read the field.
    T& Edit() {
        owner_->Set();
        return value_;
    }
    /// Notes a write made through the field's address (the loader, the animator).
    void Touch() { owner_->Set(); }

    friend bool operator==(const Live& a, const T& b) { return a.value_ == b; }
    friend bool operator!=(const Live& a, const T& b) { return !(a.value_ == b); }

private:
    T value_;
    ChangeFlag* owner_;
};

/// Described as the plain type it holds, plus the note of a write through its address.
template <class T>
struct FieldTypeOf<Live<T>> {
    static const FieldType& Get() {
        static const FieldType t = [] {
            FieldType f = FieldTypeOf<T>::Get();
            f.written = [](void* field) { static_cast<Live<T>*>(field)->Touch(); };
            return f;
        }();
        return t;
    }
};

}  // namespace engine
