/*
 * Plays the states of an animator controller on an object and its children, at most one state per
 * layer at a time. Bind resolves tracks and events once into flat arrays and notes the value each
 * property had then as its rest value. Update moves a layer's time, calls Apply to sample and
 * write the tracks, then FireEvents for the events in the time just covered. Writes and events can
 * run other code, so StartState and OnDisable raise a serial on the layer, and a caller that finds
 * it changed drops its work on the old state.
 */
#include "engine/anim/Animator.h"

#include <cmath>
#include <typeindex>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

void Animator::Describe(Schema<Animator>& s) {
    s.Field("controller", &Animator::controller);
    s.Field("speed", &Animator::speed);
    s.Field("resetOnDisable", &Animator::resetOnDisable);
    s.Field("unscaledTime", &Animator::unscaledTime);
}

namespace {

// CurrentState returns a reference, so its "nothing playing" answer needs a string that outlives
// the call.
const std::string kNoState;

// The whole current value of a bound property, as up to four floats.
void ReadProperty(const AnimationTrack& t, Object& o, Component* c, const void* address, float* v) {
    switch (t.property) {
        case TrackProperty::Active: v[0] = o.activeSelf() ? 1.0f : 0.0f; return;
        case TrackProperty::Enabled: v[0] = c->enabled() ? 1.0f : 0.0f; return;
        case TrackProperty::Position: { const Vec3& p = o.transform().localPosition(); v[0] = p.x; v[1] = p.y; v[2] = p.z; return; }
        case TrackProperty::Scale: { const Vec3& p = o.transform().localScale(); v[0] = p.x; v[1] = p.y; v[2] = p.z; return; }
        case TrackProperty::Rotation: {
            const Vec3 e = o.transform().localEulerAngles();
            // Z comes first and x and y follow: WriteProperty takes the animated angle from
            // part[0] and the two others from rest[1] and rest[2].
            v[0] = e.z; v[1] = e.x; v[2] = e.y;
            return;
        }
        case TrackProperty::Field: break;
    }
    // The address is untyped, so valueKind alone decides the cast and must match the field's real
    // type. Other kinds leave v untouched.
    switch (t.valueKind) {
        case FieldKind::Bool: v[0] = *static_cast<const bool*>(address) ? 1.0f : 0.0f; return;
        case FieldKind::Int: v[0] = static_cast<float>(*static_cast<const int*>(address)); return;
        case FieldKind::Float: v[0] = *static_cast<const float*>(address); return;
        case FieldKind::Vec2: { const Vec2& p = *static_cast<const Vec2*>(address); v[0] = p.x; v[1] = p.y; return; }
        case FieldKind::Vec3: { const Vec3& p = *static_cast<const Vec3*>(address); v[0] = p.x; v[1] = p.y; v[2] = p.z; return; }
        case FieldKind::Color: { const Color& p = *static_cast<const Color*>(address); v[0] = p.r; v[1] = p.g; v[2] = p.b; v[3] = p.a; return; }
        default: return;
    }
}

// Overwrites `width` components from `offset` on and keeps the others: (1, 2, 3) with part {9},
// offset 1 and width 1 gives (1, 9, 3).
Vec3 Replace(Vec3 current, const float* part, int offset, int width) {
    for (int i = 0; i < width; ++i) current[offset + i] = part[i];
    return current;
}

// Writes `part` (track.width floats) into the property at track.offset. `rest` gives the rotation's
// other Euler angles.
void WriteProperty(const AnimationTrack& t, Object& o, Component* c, void* address, const float* part, const float* rest) {
    Transform& tr = o.transform();
    switch (t.property) {
        case TrackProperty::Active: {
            // Flags are sampled as floats and count as on from 0.5. The setter is called only on a
            // change, so holding a value does not switch the object again each frame.
            const bool on = part[0] >= 0.5f;
            if (o.activeSelf() != on) o.SetActive(on);
            return;
        }
        case TrackProperty::Enabled: {
            const bool on = part[0] >= 0.5f;
            if (c->enabled() != on) c->SetEnabled(on);
            return;
        }
        case TrackProperty::Position: {
            // Starts from the current position, not the rest one, so components this track does
            // not cover keep what other tracks or code gave them.
            const Vec3 p = Replace(tr.localPosition(), part, t.offset, t.width);
            if (p != tr.localPosition()) tr.SetLocalPosition(p);
            return;
        }
        case TrackProperty::Scale: {
            const Vec3 p = Replace(tr.localScale(), part, t.offset, t.width);
            if (p != tr.localScale()) tr.SetLocalScale(p);
            return;
        }
        case TrackProperty::Rotation: {
            // With no rest tilt about x or y this is a plain turn about z. Otherwise the tilt is
            // taken from rest, since Euler angles read back from a quaternion each frame may come
            // out as a different, equivalent set.
            const Quat q = rest[1] == 0 && rest[2] == 0 ? RotationZ(part[0]) : Euler(Vec3(rest[1], rest[2], part[0]));
            if (q != tr.localRotation()) tr.SetLocalRotation(q);
            return;
        }
        case TrackProperty::Field: break;
    }
    if (t.field && t.field->type->written) t.field->type->written(address);  // its reader looks later
    switch (t.valueKind) {
        case FieldKind::Bool: *static_cast<bool*>(address) = part[0] >= 0.5f; return;
        // Rounds to the nearest whole number, where a bare cast would cut the fraction off: 2.6
        // becomes 3, not 2.
        case FieldKind::Int: *static_cast<int*>(address) = static_cast<int>(std::lround(part[0])); return;
        case FieldKind::Float: *static_cast<float*>(address) = part[0]; return;
        case FieldKind::Vec2: {
            Vec2& p = *static_cast<Vec2*>(address);
            for (int i = 0; i < t.width; ++i) p[t.offset + i] = part[i];
            return;
        }
        case FieldKind::Vec3: {
            Vec3& p = *static_cast<Vec3*>(address);
            p = Replace(p, part, t.offset, t.width);
            return;
        }
        case FieldKind::Color: {
            Color& p = *static_cast<Color*>(address);
            float* parts[4] = {&p.r, &p.g, &p.b, &p.a};
            // The offset picks the first channel: offset 3 with width 1 changes alpha alone.
            for (int i = 0; i < t.width; ++i) *parts[t.offset + i] = part[i];
            return;
        }
        default: return;
    }
}

// Finds the first live component whose dynamic type is exactly the registered one; a derived class
// does not match. Null when there is none.
Component* FindExact(Object& o, const ComponentRegistry::Entry& type) {
    for (const auto& c : o.components()) {
        const Component& component = *c;  // typeid of a plain reference: nothing to evaluate twice
        if (c->IsAlive() && std::type_index(typeid(component)) == type.type) return c.get();
    }
    return nullptr;
}

}  // namespace

// --- Binding ---------------------------------------------------------------------------------------

void Animator::BindError(const AnimationState& state, const std::string& label, const std::string& what) {
    // A problem is logged and kept in bindErrors_, but does not stop binding: the caller leaves
    // out that one track or event and goes on.
    std::string line = fmt::format("{} › Animator: controller \"{}\" ({}) › state \"{}\" › {}: {}", object().Path(),
                                   bound_->name(), bound_->source(), state.name, label, what);
    Log::Error("{}", line);
    bindErrors_.push_back(std::move(line));
}

// Rebuilds everything from bound_ and gives each layer a fresh run, so whatever was playing is
// forgotten. The bound tracks and events point into the controller's own lists, so the controller
// must stay alive and unchanged while it is bound.
void Animator::Bind() {
    tracks_.clear();
    events_.clear();
    states_.clear();
    layers_.clear();
    bindErrors_.clear();
    if (!bound_) return;
    const auto& layers = bound_->layers();
    // Sized once, so binding takes one block per list.
    size_t stateCount = 0, trackCount = 0, eventCount = 0;
    for (const AnimationLayer& layer : layers) {
        stateCount += layer.states.size();
        for (const AnimationState& s : layer.states) {
            trackCount += s.tracks.size();
            eventCount += s.events.size();
        }
    }
    states_.reserve(stateCount);
    tracks_.reserve(trackCount);
    events_.reserve(eventCount);
    layers_.resize(layers.size());
    // Messages are only built for problems: binding a healthy controller makes no strings.
    auto resolve = [&](const std::string& path, const AnimationState& s, const std::string& label) -> Object* {
        if (path.empty() || path == ".") return &object();
        Object* o = object().FindChild(path);
        if (!o) BindError(s, label, fmt::format("no object at path \"{}\" below \"{}\"", path, object().Path()));
        return o;
    };
    for (size_t l = 0; l < layers.size(); ++l) {
        layers_[l].firstState = static_cast<uint32_t>(states_.size());
        for (const AnimationState& s : layers[l].states) {
            StateBinding sb;
            sb.firstTrack = static_cast<uint32_t>(tracks_.size());
            sb.firstEvent = static_cast<uint32_t>(events_.size());
            for (const AnimationTrack& t : s.tracks) {
                Object* o = resolve(t.path, s, t.label);
                if (!o) continue;
                BoundTrack b;
                b.track = &t;
                b.object = o;
                Component* c = nullptr;
                if (t.component) {
                    c = FindExact(*o, *t.component);
                    if (!c) {
                        BindError(s, t.label, fmt::format("object \"{}\" has no {} component", o->Path(), t.component->name));
                        continue;
                    }
                    b.component = c;
                    if (t.field) b.address = t.field->Address(*c);
                }
                // This is the value RestoreRest writes back later, so it has to be read before the
                // first Apply of this binding changes the property.
                ReadProperty(t, *o, c, b.address, b.rest);
                tracks_.push_back(b);
            }
            for (const AnimationEvent& e : s.events) {
                Object* o = resolve(e.path, s, e.label);
                if (!o) continue;
                Component* c = FindExact(*o, *e.component);
                if (!c) {
                    BindError(s, e.label, fmt::format("object \"{}\" has no {} component", o->Path(), e.component->name));
                    continue;
                }
                events_.push_back(BoundEvent{&e, Ref<Component>(c)});
            }
            // Counted from what was really added, as unresolved tracks are left out: if a state
            // with three tracks starts at index 5 and one fails, tracks_ ends at 7 and the count
            // is 2. A state left with no tracks still gets its entry, which keeps states_ in step
            // with the controller.
            sb.trackCount = static_cast<uint32_t>(tracks_.size()) - sb.firstTrack;
            sb.eventCount = static_cast<uint32_t>(events_.size()) - sb.firstEvent;
            states_.push_back(sb);
        }
    }
}

// Switches controllers at run time. An animator that is already enabled gets no new enable hook,
// so OnEnable is called by hand to start the default states. Null unbinds: Bind leaves the lists
// empty and OnEnable returns at once.
void Animator::SetController(const AnimatorController* c) {
    controller.ptr = c;
    controller.name = c ? c->name() : std::string();
    bound_ = c;
    Bind();
    if (isActiveAndEnabled()) OnEnable();
}

void Animator::Awake() {
    if (speed < 0) {
        Log::Error("{} › Animator: speed {} is negative; the animator stands still", object().Path(), speed);
        speed = 0;
    }
    // Play or SetController may have bound this controller before Awake; binding again would throw
    // away the state they started.
    if (bound_ != controller.ptr || !bound_) {
        bound_ = controller.ptr;
        Bind();
    }
}

// Starts the default state only on layers where nothing is set. A state started earlier by Play
// stays, and so does one kept through a disable without resetOnDisable, which goes on from its old
// time.
void Animator::OnEnable() {
    if (!bound_) return;
    const auto& layers = bound_->layers();
    for (size_t l = 0; l < layers.size(); ++l)
        if (layers_[l].state < 0 && layers[l].defaultState >= 0) StartState(static_cast<int>(l), layers[l].defaultState, 0);
}

void Animator::OnDisable() {
    if (!resetOnDisable || !bound_) return;
    if (!object().IsDestroying()) RestoreRest();
    for (LayerRun& run : layers_) {
        run.state = -1;
        run.time = 0;
        run.pendingStart = run.finished = false;
        // Raised so that an Apply or FireEvents still on the call stack, whose write or event
        // caused this disable, sees that its run is over even if the animator is enabled again
        // before control returns.
        ++run.serial;
    }
}

// Goes over the bound tracks of all states, not just the current ones, because earlier states may
// have left their own changes behind.
void Animator::RestoreRest() {
    for (BoundTrack& b : tracks_) {
        Object* o = b.object.Get();
        if (!o) continue;
        const AnimationTrack& t = *b.track;
        // Our own active flag is whoever disabled us's business; putting it back would undo that.
        if (t.property == TrackProperty::Active && o == &object()) continue;
        Component* c = b.component.Get();
        if (t.component && !c) continue;
        // `rest` holds the whole property while `part` must begin at the track's first component,
        // hence the offset: a track on y alone, at offset 1, passes the address of rest[1].
        WriteProperty(t, *o, c, b.address, b.rest + t.offset, b.rest);
    }
}

// --- Playing ---------------------------------------------------------------------------------------

int Animator::ResolveLayer(std::string_view state, int layer) const {
    // Before the controller is bound the field's own pointer is asked, so HasState can answer
    // before Awake.
    const AnimatorController* c = bound_ ? bound_ : controller.ptr;
    if (!c) return -1;
    const auto& layers = c->layers();
    // A layer from 0 up is the only one searched; a negative one means the first layer that has
    // the state. -1 means not found.
    if (layer >= 0) return layer < static_cast<int>(layers.size()) && layers[layer].Find(state) >= 0 ? layer : -1;
    for (size_t l = 0; l < layers.size(); ++l)
        if (layers[l].Find(state) >= 0) return static_cast<int>(l);
    return -1;
}

bool Animator::HasState(std::string_view state, int layer) const { return ResolveLayer(state, layer) >= 0; }

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (!bound_ && controller.ptr) {  // played by a neighbour before this animator woke
        bound_ = controller.ptr;
        Bind();
    }
    if (!bound_) {
        Log::Error("{} › Animator: Play(\"{}\") with no controller", object().Path(), state);
        return;
    }
    const int l = ResolveLayer(state, layer);
    if (l < 0) {
        if (layer >= static_cast<int>(bound_->layers().size()))
            Log::Error("{} › Animator: Play(\"{}\", {}): controller \"{}\" has {} layer(s)", object().Path(), state, layer,
                       bound_->name(), bound_->layers().size());
        else
            Log::Error("{} › Animator: Play(\"{}\"): controller \"{}\" has no such state{}", object().Path(), state,
                       bound_->name(), layer >= 0 ? fmt::format(" on layer {}", layer) : std::string());
        return;
    }
    const int s = bound_->layers()[l].Find(state);
    // Negative infinity means "start it unless it is already there": the layer's current state is
    // left alone, even when finished, and a different one starts from 0.
    if (std::isinf(normalizedTime) && normalizedTime < 0) {
        if (layers_[l].state == s) return;
        normalizedTime = 0;
    }
    StartState(l, s, normalizedTime);
}

// Makes `s` the layer's state and writes its pose at once, so it shows without waiting for an
// Update. Events at the start time are left to the next Update, which pendingStart tells to hold
// this pose for a frame.
void Animator::StartState(int l, int s, float normalizedTime) {
    const AnimationState& st = bound_->layers()[l].states[s];
    LayerRun& run = layers_[l];
    run.state = s;
    run.serial++;
    run.pendingStart = true;
    run.finished = false;
    // From a fraction of the length to seconds: 0.25 of a 2 s state is 0.5 s. Below zero becomes
    // 0, and a state that does not loop stops at its length, while a looping one may start at 1.5,
    // or 3 s, which Apply wraps to 1 s.
    run.time = st.length > 0 ? static_cast<double>(normalizedTime) * st.length : 0.0;
    if (run.time < 0) run.time = 0;
    if (!st.loop && run.time >= st.length) run.time = st.length;
    Apply(l);
}

bool Animator::Live() const { return IsAlive() && isActiveAndEnabled(); }

void Animator::Apply(int l) {
    const LayerRun& run = layers_[l];
    const AnimationState& st = bound_->layers()[l].states[run.state];
    const StateBinding& sb = Binding(l, run.state);
    double local = run.time;
    // Only the local copy is wrapped (5 s into a 2 s loop samples at 1 s). run.time keeps growing,
    // as FireEvents needs it to tell one pass from the next. Wrapping before the cast to float
    // also keeps precision in a long-running loop.
    if (st.loop && st.length > 0) local = std::fmod(local, static_cast<double>(st.length));
    const float t = static_cast<float>(local);
    const uint32_t serial = run.serial;
    for (uint32_t i = 0; i < sb.trackCount; ++i) {
        BoundTrack& b = tracks_[sb.firstTrack + i];
        Object* o = b.object.Get();
        if (!o) continue;  // destroyed since binding
        const AnimationTrack& tr = *b.track;
        Component* c = b.component.Get();
        if (tr.component && !c) continue;
        float part[4];
        tr.Sample(t, part);
        WriteProperty(tr, *o, c, b.address, part, b.rest);
        // Switching objects or components on and off runs their hooks, which may stop or restart us.
        if ((tr.property == TrackProperty::Active || tr.property == TrackProperty::Enabled) &&
            (!Live() || layers_[l].serial != serial))
            return;
    }
}

// Fires the events in the interval from `from` to `to`, with the end included and the start left
// out unless includeFrom is set. An event exactly on the border of two frames thus fires in the
// first and not again in the second.
void Animator::FireEvents(int l, double from, double to, bool includeFrom) {
    const AnimationState& st = bound_->layers()[l].states[layers_[l].state];
    const StateBinding& sb = Binding(l, layers_[l].state);
    if (sb.eventCount == 0) return;
    const uint32_t serial = layers_[l].serial;
    const double len = st.length;
    // False tells the loops to stop: the event disabled or destroyed this animator, or put another
    // run on the layer, and the remaining events belong to the old one. A target that no longer
    // exists is skipped without stopping the others.
    auto fire = [&](const BoundEvent& e) {
        if (Component* c = e.target.Get()) e.event->operation->Call(*c);
        return Live() && layers_[l].serial == serial;
    };
    if (!st.loop || len <= 0) {
        for (uint32_t i = 0; i < sb.eventCount; ++i) {
            const BoundEvent& e = events_[sb.firstEvent + i];
            const double et = e.event->time;
            if ((includeFrom ? et >= from : et > from) && et <= to && !fire(e)) return;
        }
        return;
    }
    // Looping: each pass over the time line fires each event once. A frame far longer than the state
    // fires a bounded number of passes rather than stalling the game.
    constexpr int kMaxPasses = 16;
    // Event times are shifted by whole passes. With length 2, an event at 0.5 and a frame from 1.9
    // to 2.6, passes 0 and 1 are tried: 0.5 lies before the frame, 2.5 lies inside and fires.
    const double firstPass = std::floor(from / len);
    const double lastPass = std::min(std::floor(to / len), firstPass + kMaxPasses);
    for (double k = firstPass; k <= lastPass; k += 1) {
        for (uint32_t i = 0; i < sb.eventCount; ++i) {
            const BoundEvent& e = events_[sb.firstEvent + i];
            const double et = k * len + e.event->time;
            if ((includeFrom ? et >= from : et > from) && et <= to && !fire(e)) return;
        }
    }
}

void Animator::Update() {
    if (!bound_) return;
    const Time& time = engine().time;
    const float dt = (unscaledTime ? time.unscaledDeltaTime : time.deltaTime) * speed;
    const auto& layers = bound_->layers();
    // Events and active tracks run other code, which may stop this animator or restart a layer; after
    // each such step we stop, or move on to the next layer.
    for (size_t li = 0; li < layers_.size(); ++li) {
        const int l = static_cast<int>(li);
        LayerRun& run = layers_[l];
        if (run.state < 0) continue;
        const uint32_t serial = run.serial;
        if (run.pendingStart) {  // started since our last Update: hold the start pose this frame
            run.pendingStart = false;
            Apply(l);
            if (!Live()) return;
            if (run.serial != serial) continue;
            // An interval of no length with its start included: it fires just the events at the
            // start time, such as those at 0, which the next frame's interval leaves out.
            FireEvents(l, run.time, run.time, true);
            if (!Live()) return;
            continue;
        }
        if (run.finished) continue;
        const AnimationState& st = layers[l].states[run.state];
        const double from = run.time;
        double to = from + static_cast<double>(dt) * st.speed;
        // Stops exactly on the length, so the end pose is sampled and events placed at the very
        // end still fire. The state is finished from here on, and later Updates skip the layer
        // until something starts it again.
        if (!st.loop && to >= st.length) {
            to = st.length;
            run.finished = true;
        }
        run.time = to;
        Apply(l);
        if (!Live()) return;
        if (run.serial != serial) continue;
        FireEvents(l, from, to, false);
        if (!Live()) return;
        // The follow-up starts only if no event has replaced the run meanwhile. It begins at 0, so
        // time past the end is dropped: a 1 s state that would have reached 1.01 does not pass the
        // 0.01 on.
        if (run.serial == serial && run.finished && st.next >= 0) StartState(l, st.next, 0);
        if (!Live()) return;
    }
}

// --- Queries ---------------------------------------------------------------------------------------

const std::string& Animator::CurrentState(int layer) const {
    if (!bound_ || layer < 0 || layer >= layerCount() || layers_[layer].state < 0) return kNoState;
    return bound_->layers()[layer].states[layers_[layer].state].name;
}

float Animator::NormalizedTime(int layer) const {
    if (!bound_ || layer < 0 || layer >= layerCount() || layers_[layer].state < 0) return 0;
    const AnimationState& st = bound_->layers()[layer].states[layers_[layer].state];
    if (st.length <= 0) return 1;
    // A looping state goes past 1, with the whole part counting finished passes: 5 s into a 2 s
    // loop gives 2.5.
    return static_cast<float>(layers_[layer].time / st.length);
}

bool Animator::IsPlaying(int layer) const {
    if (!bound_ || layer < 0 || layer >= layerCount() || layers_[layer].state < 0) return false;
    const AnimationState& st = bound_->layers()[layer].states[layers_[layer].state];
    // A looping state counts as playing for as long as it is set; one that does not loop stops
    // counting once Update has reached its end. Neither speed nor being enabled is looked at.
    return st.loop || !layers_[layer].finished;
}

}  // namespace engine
