/*
 * Exposes the colour role of a segment part to scene data.
 */
#include "game/endless/EndlessMaterial.h"

#include "engine/data/Schema.h"

namespace game {

void EndlessMaterial::Describe(engine::Schema<EndlessMaterial>& s) {
    s.Field("MaterialType", &EndlessMaterial::MaterialType);
}

}  // namespace game
