/*
 * Ends the announcement: time runs again, then the hierarchy is destroyed from its root, not just
 * the object holding this component.
 */
#include "game/levels/EndlessUnlockCanvas.h"

#include "engine/core/Engine.h"
#include "engine/data/Schema.h"

namespace game {

void EndlessUnlockCanvas::Describe(engine::Schema<EndlessUnlockCanvas>& s) {
    s.Operation("CloseAndContinue", &EndlessUnlockCanvas::CloseAndContinue);
}

void EndlessUnlockCanvas::CloseAndContinue() {
    engine().time.timeScale = 1;
    engine().Destroy(object().Root());
}

}  // namespace game
