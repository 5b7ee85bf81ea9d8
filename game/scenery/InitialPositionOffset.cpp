/*
 * Moves the object once, on waking, by a random x and y.
 */
#include "game/scenery/InitialPositionOffset.h"

#include "engine/core/Engine.h"
#include "engine/data/Schema.h"

namespace game {

void InitialPositionOffset::Describe(engine::Schema<InitialPositionOffset>& s) {
    s.Field("maxValues", &InitialPositionOffset::maxValues);
}

void InitialPositionOffset::Awake() {
    // The default maxValues.x of 0 still shifts the object, by up to 5 units to the left.
    const float x = engine().random.Range(kMinX, maxValues.x);
    const float y = engine().random.Range(-maxValues.y, maxValues.y);
    transform().SetLocalPosition(transform().localPosition() + engine::Vec3(x, y, 0));
}

}  // namespace game
