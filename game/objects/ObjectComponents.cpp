/*
 * Registers the level objects' component types with the engine's component registry, each under a
 * string name passed beside its C++ type.
 */
#include "game/objects/ObjectComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/objects/ActivatorButton.h"
#include "game/objects/ActivatorButtonTrigger.h"
#include "game/objects/ActivatorLaser.h"
#include "game/objects/CollisionEffect.h"
#include "game/objects/DestroyableBlock.h"
#include "game/objects/EnemyWheel.h"
#include "game/objects/EnemyWheelFace.h"
#include "game/objects/JumpPad.h"
#include "game/objects/MovingPlatform.h"
#include "game/objects/Portal.h"
#include "game/objects/RollCage.h"
#include "game/objects/SpringJointLocalAnchor.h"
#include "game/objects/Stalactite.h"
#include "game/objects/StalactiteTrigger.h"
#include "game/objects/Sticker.h"
#include "game/objects/TempBlock.h"
#include "game/objects/TouchAdvancePlatform.h"
#include "game/objects/TurretGun.h"

namespace game {

// Each string is a separate literal from the template argument, so renaming a class does not
// change the name it is registered under; whatever looks components up by name depends on the
// string staying the same. Related types are registered one by one: EnemyWheel and EnemyWheelFace,
// or Stalactite and StalactiteTrigger, each need their own line. A new type needs its header
// included above too, since the template argument must be declared here.
void RegisterObjectComponents(engine::ComponentRegistry& r) {
    r.Register<ActivatorButton>("ActivatorButton");
    r.Register<ActivatorButtonTrigger>("ActivatorButtonTrigger");
    r.Register<ActivatorLaser>("ActivatorLaser");
    r.Register<TempBlock>("TempBlock");
    r.Register<DestroyableBlock>("DestroyableBlock");
    r.Register<JumpPad>("JumpPad");
    r.Register<Sticker>("Sticker");
    r.Register<CollisionEffect>("CollisionEffect");
    r.Register<MovingPlatform>("MovingPlatform");
    r.Register<TouchAdvancePlatform>("TouchAdvancePlatform");
    r.Register<SpringJointLocalAnchor>("SpringJointLocalAnchor");
    r.Register<Stalactite>("Stalactite");
    r.Register<StalactiteTrigger>("StalactiteTrigger");
    r.Register<TurretGun>("TurretGun");
    r.Register<Portal>("Portal");
    r.Register<RollCage>("RollCage");
    r.Register<EnemyWheel>("EnemyWheel");
    r.Register<EnemyWheelFace>("EnemyWheelFace");
}

}  // namespace game
