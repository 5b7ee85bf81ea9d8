/*
 * Registers the rider's component types with the registry the caller passes in, each under a
 * string equal to its class name.
 */
#include "game/player/PlayerComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/player/BoostFuelBar.h"
#include "game/player/BouncyBit.h"
#include "game/player/CameraController.h"
#include "game/player/Checkpoint.h"
#include "game/player/DeathBounds.h"
#include "game/player/FaceDisplayer.h"
#include "game/player/FollowerUI.h"
#include "game/player/ImpactDust.h"
#include "game/player/Pogo.h"
#include "game/player/PogoController.h"
#include "game/player/PogoSpawner.h"
#include "game/player/RiderSquash.h"
#include "game/player/SpeedTrail.h"
#include "game/player/WaitAndNotify.h"
#include "game/player/ZoomZone.h"

namespace game {

// A new component type needs its header included above and a line here. The type argument and the
// string are written separately, so the compiler does not notice when they disagree.
void RegisterPlayerComponents(engine::ComponentRegistry& r) {
    r.Register<PogoController>("PogoController");
    // FaceStates has no header of its own; its declaration comes in with PogoController.h.
    r.Register<FaceStates>("FaceStates");
    r.Register<BouncyBit>("BouncyBit");
    r.Register<FaceDisplayer>("FaceDisplayer");
    r.Register<Checkpoint>("Checkpoint");
    r.Register<DeathBounds>("DeathBounds");
    r.Register<CameraController>("CameraController");
    r.Register<ZoomZone>("ZoomZone");
    r.Register<BoostFuelBar>("BoostFuelBar");
    r.Register<FollowerUI>("FollowerUI");
    r.Register<WaitAndNotify>("WaitAndNotify");
    r.Register<Pogo>("Pogo");
    r.Register<PogoSpawner>("PogoSpawner");
    r.Register<RiderSquash>("RiderSquash");
    r.Register<SpeedTrail>("SpeedTrail");
    r.Register<ImpactDust>("ImpactDust");
}

}  // namespace game
