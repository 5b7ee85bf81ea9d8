#pragma once
// A named set of animation states, shared by every Animator that refers to it by name. It is made
// from data (data/assets/animations/<Name>.json, see docs/animation-format.md) and is immutable once
// built; each Animator binds its tracks to its own object tree.


#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/ComponentRegistry.h"

namespace engine {

class JsonValue;

/// What a track writes.
enum class TrackProperty : uint8_t {
    Active,     ///< the target object's own active flag (bool)
    Position,   ///< local position (Vec3; a component suffix ".x" animates one axis)
    Rotation,   ///< local rotation about z in degrees (the other Euler angles keep their rest value)
    Scale,      ///< local scale (Vec3)
    Enabled,    ///< a component's enable flag (bool)
    Field,      ///< a described field of a component (bool, int, float, Vec2, Vec3, Color)
};

enum class Interpolation : uint8_t { Linear, Step };

/// Keyframed values of one property of one object below the animator.
struct AnimationTrack {
    std::string path;                                    ///< relative to the animator's object; "" = itself
    TrackProperty property = TrackProperty::Position;
    const ComponentRegistry::Entry* component = nullptr; ///< Enabled / Field: the component type
    const FieldInfo* field = nullptr;                    ///< Field: the described field
    FieldKind valueKind = FieldKind::Float;              ///< kind of the whole property value
    uint8_t width = 1;                                   ///< floats per key (1..4)
    uint8_t offset = 0;                                  ///< first component of the property written
    Interpolation interpolation = Interpolation::Linear; ///< bools always step
    std::vector<float> times;                            ///< ascending, seconds from the state's start
    std::vector<float> values;                           ///< `width` floats per key
    std::string label;                                   ///< "track 2 (Face/Eyes › Text.color)", for messages

    /// The value at `seconds` into `out[0..width)`: held before the first and after the last key.
    void Sample(float seconds, float* out) const;
};

/// A call at a point of a state's time line: a described operation without arguments.
struct AnimationEvent {
    float time = 0;
    std::string path;                                    ///< object relative to the animator's object
    const ComponentRegistry::Entry* component = nullptr;
    const OperationInfo* operation = nullptr;
    std::string label;                                   ///< "event 1 (IntroController.Finish)"
};

struct AnimationState {
    std::string name;
    float length = 0;        ///< seconds; 0 makes a pose that is applied once
    float speed = 1;         ///< multiplies the animator's speed
    bool loop = false;       ///< wraps to the start at `length`; otherwise holds the last pose
    int next = -1;           ///< state of the same layer started when this one (not looping) ends
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  ///< sorted by time
};

struct AnimationLayer {
    std::string name;
    int defaultState = -1;   ///< index into `states` played on enable, or -1 for none
    std::vector<AnimationState> states;
    /// Index of the state of that name in this layer, or -1.
    int Find(std::string_view state) const;
};

class AnimatorController {
public:
    /// Builds a controller from its JSON document. Component types, fields and operations are looked
    /// up in `registry`, which must outlive the controller. Throws DataError naming `source`, the
    /// state and the track on any bad value.
    static AnimatorController FromJson(const JsonValue& doc, std::string name, const std::string& source,
                                       const ComponentRegistry& registry);
    /// Same, from JSON text.
    static AnimatorController Parse(std::string_view json, std::string name, const std::string& source,
                                    const ComponentRegistry& registry);

    const std::string& name() const { return name_; }
    const std::string& source() const { return source_; }
    const std::vector<AnimationLayer>& layers() const { return layers_; }

private:
    std::string name_;
    std::string source_;
    std::vector<AnimationLayer> layers_;
};

}  // namespace engine
