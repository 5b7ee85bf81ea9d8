/*
 * Registers the endless mode's component types with the engine's registry, each under a string
 * equal to its class name. The class headers are pulled in here, so a caller needs only the one
 * function declaration and not the components themselves.
 */
#include "game/endless/EndlessComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/endless/EndlessCurrentCoinsDisplayer.h"
#include "game/endless/EndlessHighscoreDisplayer.h"
#include "game/endless/EndlessLeftSideLimiter.h"
#include "game/endless/EndlessMaterial.h"
#include "game/endless/EndlessModeManager.h"
#include "game/endless/EndlessModeScoreDisplay.h"
#include "game/endless/EndlessObstacle.h"

namespace game {

void RegisterEndlessComponents(engine::ComponentRegistry& r) {
    r.Register<EndlessMaterial>("EndlessMaterial");
    r.Register<EndlessObstacle>("EndlessObstacle");
    r.Register<EndlessLeftSideLimiter>("EndlessLeftSideLimiter");
    r.Register<EndlessModeManager>("EndlessModeManager");
    r.Register<EndlessModeScoreDisplay>("EndlessModeScoreDisplay");
    r.Register<EndlessCurrentCoinsDisplayer>("EndlessCurrentCoinsDisplayer");
    r.Register<EndlessHighscoreDisplayer>("EndlessHighscoreDisplayer");
}

}  // namespace game
