/*
 * Binds the two Pogo strings to data keys of the same names.
 */
#include "game/player/Pogo.h"

#include "engine/data/Schema.h"

namespace game {

void Pogo::Describe(engine::Schema<Pogo>& s) {
    s.Field("DisplayName", &Pogo::DisplayName);
    s.Field("PogoId", &Pogo::PogoId);
}

}  // namespace game
