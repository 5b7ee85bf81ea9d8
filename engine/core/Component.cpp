/*
 * Switches components on and off, numbers their types and ties timed work to them. SetEnabled and
 * StartSequence check the owning object's state before they reach the engine through it.
 */
#include "engine/core/Component.h"

#include <typeindex>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace engine {

Component::~Component() = default;

uint32_t Component::ComponentTypeId(const std::type_info& type) {
    static std::unordered_map<std::type_index, uint32_t> ids;
    // Counts from 1, as 0 in typeId_ means not yet known; a type seen before keeps its number.
    auto [it, added] = ids.try_emplace(std::type_index(type), static_cast<uint32_t>(ids.size() + 1));
    return it->second;
}

// typeid of a fully built component is its concrete type (lookups never run on one half built).
uint32_t Component::NoteTypeId() const { return typeId_ = ComponentTypeId(typeid(*this)); }

Transform& Component::transform() const { return object_->transform(); }
Engine& Component::engine() const { return object_->engine(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->live_ && object_->activeInHierarchy_ && IsAlive();
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Until the object is live and active and the component awoken, only the flag changes and the
    // engine isn't told.
    if (!object_ || !object_->live_ || !object_->activeInHierarchy_ || !awoken_ || !IsAlive()) return;
    if (value)
        engine().EnableComponent(*this);
    else
        engine().DisableComponent(*this);
}

void Component::StartSequence(Sequence seq) {
    if (!seq.Valid()) return;
    Sequence::Handle h = seq.Release();
    if (!object_ || !object_->activeInHierarchy_ || !IsAlive()) {
        Log::Warning("sequence not started: {} is inactive or destroyed", object_ ? object_->Path() : "a detached component");
        // Release left this method owning the handle, so a refused sequence must be destroyed here
        // or its frame leaks.
        h.destroy();
        return;
    }
    // resume runs the body at once, so both must be set before its first wait.
    h.promise().scheduler = &engine().scheduler;
    h.promise().owner = this;
    h.resume();
}

void Component::Invoke(float seconds, std::function<void()> fn) {
    Scheduler& s = engine().scheduler;
    s.Call(this, s.now() + static_cast<double>(seconds), std::move(fn));
}

void Component::StopAllSequences() { engine().scheduler.StopAll(this); }

}  // namespace engine
