#include "game/menus/MenuComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/menus/MenuPogoCycler.h"
#include "game/menus/Pogo.h"
#include "game/menus/PogoSpawner.h"

namespace game {

void RegisterMenuComponents(engine::ComponentRegistry& r) {
    r.Register<Pogo>("Pogo");
    r.Register<PogoSpawner>("PogoSpawner");
    r.Register<MenuPogoCycler>("MenuPogoCycler");
}

}  // namespace game
