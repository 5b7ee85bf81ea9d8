/*
 * Registers the level code's component types with the engine's registry, each under a fixed name.
 * Every call pairs a class, given as the template argument, with a string; the compiler does not
 * check that the two agree, so a mistyped name still builds.
 */
#include "game/levels/LevelComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/levels/CoinCollectable.h"
#include "game/levels/CoinsDisplayer.h"
#include "game/levels/EndingRide.h"
#include "game/levels/EndingScreen.h"
#include "game/levels/EndlessUnlockCanvas.h"
#include "game/levels/FinishCanvas.h"
#include "game/levels/GameEnding.h"
#include "game/levels/IntroController.h"
#include "game/levels/LastLevelFinishEffects.h"
#include "game/levels/LevelFinish.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelProgressPercentage.h"
#include "game/levels/LevelText.h"
#include "game/levels/MedalStatus.h"
#include "game/levels/PauseOnFocusLoss.h"
#include "game/levels/TotalTime.h"
#include "game/levels/TutorialAfterSeconds.h"
#include "game/levels/UiActions.h"

namespace game {

// A new level component needs its header included above as well as a line here. Call this before
// anything looks these names up in the registry. Data that refers to a component by name depends
// on its string, so renaming a class is harmless to it while the string stays the same.
void RegisterLevelComponents(engine::ComponentRegistry& r) {
    r.Register<LevelManager>("LevelManager");
    r.Register<MedalStatus>("MedalStatus");
    r.Register<LevelProgressPercentage>("LevelProgressPercentage");
    r.Register<LevelText>("LevelText");
    r.Register<UiActions>("UiActions");
    r.Register<FinishCanvas>("FinishCanvas");
    r.Register<TutorialAfterSeconds>("TutorialAfterSeconds");
    r.Register<IntroController>("IntroController");
    r.Register<LevelFinish>("LevelFinish");
    r.Register<LastLevelFinishEffects>("LastLevelFinishEffects");
    r.Register<EndlessUnlockCanvas>("EndlessUnlockCanvas");
    r.Register<TotalTime>("TotalTime");
    r.Register<GameEnding>("GameEnding");
    r.Register<EndingScreen>("EndingScreen");
    r.Register<EndingRide>("EndingRide");
    r.Register<CoinCollectable>("CoinCollectable");
    r.Register<CoinsDisplayer>("CoinsDisplayer");
    r.Register<PauseOnFocusLoss>("PauseOnFocusLoss");
}

}  // namespace game
