/*
 * Sets the face to the identity rotation every frame, overriding the turn inherited from the
 * wheel.
 */
#include "game/objects/EnemyWheelFace.h"

#include "engine/core/Transform.h"
#include "engine/data/Schema.h"

namespace game {

void EnemyWheelFace::Describe(engine::Schema<EnemyWheelFace>&) {}

void EnemyWheelFace::Update() { transform().SetRotation(engine::Quat(1, 0, 0, 0)); }

}  // namespace game
