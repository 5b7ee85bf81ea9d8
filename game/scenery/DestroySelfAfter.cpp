/*
 * Hands the whole delay to the engine's Destroy at Start, so no timer is kept here.
 */
#include "game/scenery/DestroySelfAfter.h"

#include "engine/core/Engine.h"
#include "engine/data/Schema.h"

namespace game {

void DestroySelfAfter::Describe(engine::Schema<DestroySelfAfter>& s) { s.Field("seconds", &DestroySelfAfter::seconds); }

void DestroySelfAfter::Start() { engine().Destroy(object(), seconds); }

}  // namespace game
