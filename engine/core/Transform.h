#pragma once
// Position, rotation and scale of an object relative to its parent. World values are derived on demand
// by walking the (short) parent chain, so there is no cache to invalidate.

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : owner_(owner) {}

    Object& object() const { return owner_; }
    /// The parent's transform, or nullptr for a root.
    Transform* parent() const;

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p) { localPosition_ = p; Changed(); }
    void SetLocalRotation(const Quat& r) { localRotation_ = glm::normalize(r); Changed(); }
    void SetLocalScale(const Vec3& s) { localScale_ = s; Changed(); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Euler(degrees)); }
    Vec3 localEulerAngles() const { return EulerAngles(localRotation_); }

    /// World-space values.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetPosition(const Vec3& world);
    void SetRotation(const Quat& world);
    void SetEulerAngles(const Vec3& degrees) { SetRotation(Euler(degrees)); }
    /// Sets both at once (one version bump); what physics uses to write a pose back.
    void SetPositionAndRotation(const Vec3& world, const Quat& rotation);

    /// The object's axes in world space.
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }

    Mat4 localMatrix() const;
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

    /// Increments whenever this transform's own local values are set by anyone.
    uint32_t version() const { return version_; }

    /// Marks this transform as one that something keeps derived state of (the physics does for the
    /// objects its bodies and colliders are on, and their ancestors); it stays marked.
    void Watch() { watched_ = true; }
    /// Counts changes of marked transforms on this thread: while it stands still, none of them moved.
    static uint64_t watchedChanges() { return watchedChanges_; }

private:
    void Changed() {
        ++version_;
        if (watched_) ++watchedChanges_;
    }

    Object& owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    uint32_t version_ = 0;
    bool watched_ = false;
    static inline thread_local uint64_t watchedChanges_ = 0;
};

}  // namespace engine
