/*
 * Gives the registry one entry for each scenery component type, pairing the C++ class with a text
 * name. The includes above are needed because Register is instantiated with the types themselves.
 */
#include "game/scenery/SceneryComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/scenery/AnimationScript.h"
#include "game/scenery/CombineMeshes.h"
#include "game/scenery/DestroyAnimatorAfter.h"
#include "game/scenery/DestroySelfAfter.h"
#include "game/scenery/DestroySelfChance.h"
#include "game/scenery/DynamicFogChanger.h"
#include "game/scenery/FitToParentWidth.h"
#include "game/scenery/FollowUV.h"
#include "game/scenery/InitialPositionOffset.h"
#include "game/scenery/ParallaxLayer.h"
#include "game/scenery/RainStreaks.h"
#include "game/scenery/Rotate.h"
#include "game/scenery/ScrollUV.h"
#include "game/scenery/SpawnOnDisable.h"
#include "game/scenery/ThunderEffect.h"

namespace game {

// Each name is a plain string, separate from the class identifier: renaming a class does not
// change it, and editing the string changes the name the registry receives. A new component type
// needs both its include and a line here.
void RegisterSceneryComponents(engine::ComponentRegistry& r) {
    r.Register<FollowUV>("FollowUV");
    r.Register<ScrollUV>("ScrollUV");
    r.Register<DynamicFogChanger>("DynamicFogChanger");
    r.Register<ThunderEffect>("ThunderEffect");
    r.Register<Rotate>("Rotate");
    r.Register<AnimationScript>("AnimationScript");
    r.Register<CombineMeshes>("CombineMeshes");
    r.Register<DestroyAnimatorAfter>("DestroyAnimatorAfter");
    r.Register<DestroySelfAfter>("DestroySelfAfter");
    r.Register<DestroySelfChance>("DestroySelfChance");
    r.Register<SpawnOnDisable>("SpawnOnDisable");
    r.Register<InitialPositionOffset>("InitialPositionOffset");
    r.Register<ParallaxLayer>("ParallaxLayer");
    r.Register<RainStreaks>("RainStreaks");
    r.Register<FitToParentWidth>("FitToParentWidth");
}

}  // namespace game
