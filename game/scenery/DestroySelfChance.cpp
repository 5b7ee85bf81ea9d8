/*
 * Decides by one random roll in Awake whether its object is destroyed.
 */
#include "game/scenery/DestroySelfChance.h"

#include "engine/core/Engine.h"
#include "engine/data/Schema.h"

namespace game {

void DestroySelfChance::Describe(engine::Schema<DestroySelfChance>& s) { s.Field("chance", &DestroySelfChance::chance); }

void DestroySelfChance::Awake() {
    if (chance < 0 || chance > 100)
        engine::Log::Warning("{}: DestroySelfChance.chance is {}, expected 0 to 100", object().Path(), chance);
    // A roll of 0 would pass the test below even at chance 0, so this keeps the object.
    if (chance < 1) return;
    if (engine().random.Range(0, 100) <= chance) engine().Destroy(object());
}

}  // namespace game
