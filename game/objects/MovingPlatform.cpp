/*
 * Shuttles a platform between its starting position and a target object. Each frame Update checks
 * whether it stands at either end, sets moveUp accordingly and moves one step with MoveTowards.
 * Between the ends moveUp keeps its value, which carries the platform across.
 */
#include "game/objects/MovingPlatform.h"

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/data/Schema.h"

namespace game {

engine::Vec3 MoveTowards(const engine::Vec3& current, const engine::Vec3& goal, float maxDistance) {
    const engine::Vec3 delta = goal - current;
    const float distance = glm::length(delta);
    // Returning the goal itself prevents overshoot and lets the arrival test in Update succeed.
    // The zero check avoids dividing by zero when maxDistance is negative.
    if (distance <= maxDistance || distance == 0) return goal;
    return current + delta / distance * maxDistance;
}

void MovingPlatform::Describe(engine::Schema<MovingPlatform>& s) {
    s.Field("target", &MovingPlatform::target);
    s.Field("speed", &MovingPlatform::speed);
    s.Field("moveUp", &MovingPlatform::moveUp);
}

void MovingPlatform::Start() {
    startPos = transform().position();
    moveUp = true;
}

void MovingPlatform::Update() {
    if (!target) return;
    const engine::Vec3 here = transform().position();
    // Read anew each frame, so a moving target is followed; one that moves along with the platform
    // would never be reached.
    const engine::Vec3 goalEnd = target->transform().position();
    if (engine::NearlyEqual(here, goalEnd))
        moveUp = false;
    else if (engine::NearlyEqual(here, startPos))
        moveUp = true;
    const engine::Vec3 goal = moveUp ? goalEnd : startPos;
    transform().SetPosition(MoveTowards(here, goal, speed * engine().time.deltaTime));
}

}  // namespace game
