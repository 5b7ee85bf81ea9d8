#pragma once
// Plays named states of an AnimatorController on the object tree below its own object.
//
// Data (component JSON): "controller" (asset name, data/assets/animations/<Name>.json), "speed" (1),
// "resetOnDisable" (false), "unscaledTime" (false).
//
// Timing: the animator advances in Update by the frame time (scaled, so it stands still at time scale
// 0; real frame time with `unscaledTime`). Play applies the new state's pose at once, and the state's
// clock starts moving at the animator's next Update, so a state plays the same whichever component
// order or frame phase (Update, sequences, LateUpdate) started it. Events at the start time fire at
// that next Update. Layers write in order each frame (a higher layer wins); a state that is not
// looping holds its last pose and stops writing once it has reached its end, so code may set those
// properties afterwards.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/BlockPool.h"
#include "engine/core/Component.h"
#include "engine/data/Schema.h"

namespace engine {

class Animator : public Component {
public:
    static void Describe(Schema<Animator>& s);

    /// As Play's normalizedTime: start from the beginning, unless the state is already the layer's
    /// current state, which then keeps its time (even when it has finished).
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    /// The states to play; bound to the object tree when the animator wakes (or by SetController).
    Asset<AnimatorController> controller;
    /// Multiplies the frame time; 0 or more.
    float speed = 1;
    /// When set, disabling the animator puts every animated property back to the value it had when
    /// the tracks were bound, and the next enable starts the default states again. When clear, the
    /// animator resumes where it was.
    bool resetOnDisable = false;
    /// Advance by real frame time, so menus animate while the game is paused.
    bool unscaledTime = false;

    /// Switches to `c` (nullptr for none) and binds its tracks now; starts default states when enabled.
    void SetController(const AnimatorController* c);
    /// Plays `state` on `layer` (-1: the first layer that holds a state of that name) from
    /// `normalizedTime` (0 = start, 1 = end; a looping state wraps), applying its pose at once. An
    /// unknown state or layer is logged as an error and changes nothing.
    void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
    /// Whether the controller has a state of that name (on `layer`, or on any layer for -1).
    bool HasState(std::string_view state, int layer = -1) const;
    /// Number of layers of the controller (0 without one).
    int layerCount() const { return static_cast<int>(layers_.size()); }
    /// Name of the layer's current state; empty when it plays none.
    const std::string& CurrentState(int layer = 0) const;
    /// True when `state` is the current state of `layer`.
    bool IsInState(std::string_view state, int layer = 0) const { return CurrentState(layer) == state; }
    /// Time into the current state over its length: grows past 1 as a looping state repeats; a state
    /// that does not loop stops at 1. 0 when the layer plays nothing.
    float NormalizedTime(int layer = 0) const;
    /// True while the layer's current state still moves (looping, or before its end).
    bool IsPlaying(int layer = 0) const;
    /// Problems found when the tracks were bound (missing objects or components), one line each;
    /// the same lines go to the log as errors. Tracks with a problem are left out.
    const std::vector<std::string>& bindErrors() const { return bindErrors_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct BoundTrack {
        const AnimationTrack* track = nullptr;
        Ref<Object> object;
        Ref<Component> component;  // Enabled and Field tracks
        void* address = nullptr;   // Field tracks
        float rest[4] = {};        // the whole property value when bound (rotation: z, x, y degrees)
    };
    struct BoundEvent {
        const AnimationEvent* event = nullptr;
        Ref<Component> target;
    };
    struct StateBinding {
        uint32_t firstTrack = 0, trackCount = 0, firstEvent = 0, eventCount = 0;
    };
    struct LayerRun {
        uint32_t firstState = 0;  // the layer's states in states_
        int state = -1;
        double time = 0;          // seconds since the state's start, not wrapped
        bool pendingStart = false;
        bool finished = false;
        uint32_t serial = 0;      // bumped by every start, so events can tell a restart happened
    };

    void Bind();
    void StartState(int layer, int state, float normalizedTime);
    void Apply(int layer);
    void FireEvents(int layer, double from, double to, bool includeFrom);
    bool Live() const;
    void RestoreRest();
    void BindError(const AnimationState& state, const std::string& label, const std::string& what);
    const StateBinding& Binding(int layer, int state) const { return states_[layers_[layer].firstState + state]; }
    int ResolveLayer(std::string_view state, int layer) const;

    const AnimatorController* bound_ = nullptr;
    // Spawned copies bind again on every spawn: their lists take the blocks the last copy left.
    std::vector<BoundTrack, Recycled<BoundTrack>> tracks_;
    std::vector<BoundEvent, Recycled<BoundEvent>> events_;
    std::vector<StateBinding, Recycled<StateBinding>> states_;  // every layer's states, layer after layer
    std::vector<LayerRun, Recycled<LayerRun>> layers_;
    std::vector<std::string> bindErrors_;
};

}  // namespace engine
