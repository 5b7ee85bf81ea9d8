#pragma once
// A platform that shuttles forever between where it starts and a target object at constant speed. The
// target's position is read every frame, so a moving target drags that end with it; the platform turns
// back only on reaching an end.
//
// Data keys (defaults): target (object, required), speed (0, units per second).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
template <class C> class Schema;
}  // namespace engine

namespace game {

class MovingPlatform : public engine::Component {
public:
    /// One end of the path: the world position before the first frame.
    engine::Vec3 startPos{0, 0, 0};
    /// The other end.
    engine::Ref<engine::Object> target;
    /// World units per second.
    float speed = 0;
    /// Heading for the target (true) or back to startPos (false).
    bool moveUp = true;

    static void Describe(engine::Schema<MovingPlatform>& s);

    void Start() override;
    void Update() override;
};

/// `current` moved towards `goal` by at most `maxDistance`, never past it.
engine::Vec3 MoveTowards(const engine::Vec3& current, const engine::Vec3& goal, float maxDistance);

}  // namespace game
