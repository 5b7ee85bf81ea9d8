/*
 * Ties the names that scene data uses to the C++ component classes, by adding each pair to the
 * engine's registry. The core types are registered here directly; every other area of the game
 * adds its own through a helper that is handed the same registry.
 */
#include "game/GameComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/core/AudioManager.h"
#include "game/core/AudioRandomizer.h"
#include "game/core/GameInitializer.h"
#include "game/core/LoadLevelAfter.h"
#include "game/core/MusicCue.h"
#include "game/core/MusicPlayer.h"
#include "game/core/PlayOnStart.h"
#include "game/core/PogoUtils.h"
#include "game/core/SettingSwitch.h"
#include "game/core/SfxSwitch.h"
#include "game/ads/AdComponents.h"
#include "game/editor/MyLevels.h"
#include "game/endless/EndlessComponents.h"
#include "game/levels/LevelComponents.h"
#include "game/menus/MenuComponents.h"
#include "game/objects/ObjectComponents.h"
#include "game/player/PlayerComponents.h"
#include "game/scenery/SceneryComponents.h"

namespace game {

// The string is what data refers to, apart from the class name: a class can be renamed freely, but
// changing its string breaks the data that mentions it.
void RegisterGameComponents(engine::ComponentRegistry& r) {
    // core
    r.Register<GameInitializer>("GameInitializer");
    r.Register<AudioManager>("AudioManager");
    r.Register<MusicPlayer>("MusicPlayer");
    r.Register<AudioRandomizer>("AudioRandomizer");
    r.Register<PlayOnStart>("PlayOnStart");
    r.Register<LoadLevelAfter>("LoadLevelAfter");
    r.Register<PogoUtils>("PogoUtils");
    r.Register<SfxSwitch>("SfxSwitch");
    r.Register<MusicCue>("MusicCue");
    r.Register<SettingSwitch>("SettingSwitch");
    // A new component of one of these areas belongs in that area's function, not in the list
    // above.
    RegisterPlayerComponents(r);
    RegisterMenuComponents(r);
    RegisterLevelComponents(r);
    RegisterObjectComponents(r);
    RegisterSceneryComponents(r);
    RegisterEndlessComponents(r);
    RegisterAdComponents(r);
    RegisterEditorComponents(r);
}

}  // namespace game
