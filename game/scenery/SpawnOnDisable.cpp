#include "game/scenery/SpawnOnDisable.h"

#include "engine/core/Engine.h"
#include "engine/data/Schema.h"

namespace game {

void SpawnOnDisable::Describe(engine::Schema<SpawnOnDisable>& s) { s.Field("prefabToSpawn", &SpawnOnDisable::prefabToSpawn); }

void SpawnOnDisable::OnDisable() {
    // A copy made while the scene is being left would leak into the next one.
    if (!prefabToSpawn || engine().unloadingScene()) return;
    // Placed before it wakes, so the copy keeps its template's rotation and its own Awake (a random
    // offset, say) starts from the final position.
    engine().SpawnAt(*prefabToSpawn, transform().position());
}

}  // namespace game
