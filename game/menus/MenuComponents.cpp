/*
 * Fills the engine's component registry with the menu types from this folder. Each type is paired
 * with a string key spelled like its class, and the registration function is the single entry
 * point, called with the registry to fill.
 */
#include "game/menus/MenuComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/menus/FocusNextLevel.h"
#include "game/menus/GambleNotification.h"
#include "game/menus/LevelButton.h"
#include "game/menus/PageIndicator.h"
#include "game/menus/LevelsInitialValue.h"
#include "game/menus/MainMenuOverlayPanel.h"
#include "game/menus/MenuActions.h"
#include "game/menus/MenuPogoCycler.h"

namespace game {

// A new menu component needs its header included above and a Register line here under its own key.
void RegisterMenuComponents(engine::ComponentRegistry& r) {
    r.Register<MenuPogoCycler>("MenuPogoCycler");
    r.Register<MenuActions>("MenuActions");
    r.Register<MainMenuOverlayPanel>("MainMenuOverlayPanel");
    r.Register<LevelButton>("LevelButton");
    r.Register<PageIndicator>("PageIndicator");
    r.Register<LevelsInitialValue>("LevelsInitialValue");
    r.Register<GambleNotification>("GambleNotification");
    r.Register<FocusNextLevel>("FocusNextLevel");
}

}  // namespace game
