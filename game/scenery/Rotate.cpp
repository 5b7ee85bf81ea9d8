/*
 * Adds a small turn each frame, scaled by frame time.
 */
#include "game/scenery/Rotate.h"

#include "engine/core/Engine.h"
#include "engine/data/Schema.h"

namespace game {

void Rotate::Describe(engine::Schema<Rotate>& s) { s.Field("speed", &Rotate::speed); }

void Rotate::Update() {
    const float degrees = speed * engine().time.deltaTime;
    engine::Transform& t = transform();
    // Multiplying on the right turns about the object's own axis, not its parent's.
    t.SetLocalRotation(t.localRotation() * glm::angleAxis(glm::radians(degrees), engine::Vec3(1, 0, 0)));
}

}  // namespace game
