/*
 * Aims a fixed gun at the spawned pogo and fires at it. Start fetches the target, the resting
 * heading and the aiming line; Update then runs the range check, the turn, the shot and the line
 * colour in that order. The order matters because the later steps read isTargetInRange, and the
 * turn leaves behind the heading error that decides whether the gun may fire.
 */
#include "game/objects/TurretGun.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Schema.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "game/player/PogoController.h"
#include "game/player/PogoSpawner.h"

namespace game {

void TurretGun::Describe(engine::Schema<TurretGun>& s) {
    s.Field("followSpeed", &TurretGun::followSpeed);
    s.Field("spawnPoint", &TurretGun::spawnPoint);
    s.Field("timeBetweenShots", &TurretGun::timeBetweenShots);
    s.Field("projectile", &TurretGun::projectile);
    s.Field("actionRangeRight", &TurretGun::actionRangeRight);
    s.Field("actionRangeLeft", &TurretGun::actionRangeLeft);
}

void TurretGun::Start() {
    if (PogoSpawner* spawner = PogoSpawner::Instance.Get()) {
        playerTarget = spawner->SelectedPogoInstance;
        if (playerTarget) pogoController = playerTarget->Get<PogoController>();
    }
    if (!pogoController) engine::Log::Error("{}: TurretGun found no rider (the scene needs a PogoSpawner)", object().Path());
    // Only the z angle is kept, so the resting heading is a plain turn in the 2D plane, the same
    // form as the aim in Turn.
    initialRotation = engine::RotationZ(transform().eulerAngles().z);
    lineRenderer = GetInChildren<engine::LineRenderer>(true);
}

void TurretGun::Update() {
    if (!pogoController || !playerTarget) return;
    CheckRange();
    Turn();
    Shoot();
    // The warning colour follows the range check every frame, so a player sees when the gun is live.
    HandleLineRendererState();
}

void TurretGun::CheckRange() {
    // A dead rider counts as out of range. difference then keeps its old value, which does no harm
    // because Turn reads it only while in range.
    if (pogoController->isDead) {
        isTargetInRange = false;
        return;
    }
    difference = playerTarget->transform().position() - transform().position();
    const float dx = difference.x;
    // A dx of 0 belongs to the right side. With both ranges at 10, dx = 9.9 and dx = -9.9 are in
    // range, while 10 and -10 are not.
    isTargetInRange = (dx >= 0 && dx < actionRangeRight) || (dx < 0 && std::fabs(dx) < actionRangeLeft);
}

void TurretGun::Turn() {
    // At followSpeed 5 a frame of 0.02 s closes 0.1 of the remaining angle. The clamp matters on a
    // long frame: 0.3 s would give 1.5 and swing past the aim.
    const float fraction = std::clamp(followSpeed * engine().time.deltaTime, 0.0f, 1.0f);
    const engine::Quat current = transform().rotation();
    if (isTargetInRange) {
        // atan2 yields radians and the factor turns them into degrees: a rider one unit right and
        // one unit up gives 45.
        const float aimAngle = std::atan2(difference.y, difference.x) * 57.29578f;
        const engine::Quat aim = engine::RotationZ(aimAngle);
        const engine::Quat turned = glm::slerp(current, aim, fraction);
        transform().SetRotation(turned);
        // Plain difference of [0, 360) angles: 359.5 and 0.5 are 359 apart, which holds fire.
        rotationalDifference =
            std::fabs(engine::EulerAngles(transform().rotation()).z - engine::EulerAngles(aim).z);
        return;
    }
    // Once the resting angle is reached exactly, the rotation is no longer written.
    if (engine::EulerAngles(current).z == engine::EulerAngles(initialRotation).z) return;
    transform().SetRotation(glm::slerp(current, initialRotation, fraction));
}

void TurretGun::Shoot() {
    // The range test has to stay, since rotationalDifference is refreshed only while in range and
    // would otherwise be a leftover from the last aim.
    if (!isTargetInRange || rotationalDifference > kFireAngle) return;
    const float now = engine().time.time;
    if (!(now > nextFire)) return;
    // Leaving here does not touch nextFire, so no waiting time is used up.
    if (!projectile || !spawnPoint) return;
    engine::Object* shot = engine().Spawn(*projectile, spawnPoint->transform().position(), engine::Quat(1, 0, 0, 0));
    if (auto* body = shot ? shot->Get<engine::Rigidbody2D>() : nullptr) {
        const engine::Vec3 muzzle = spawnPoint->transform().right();
        body->AddForce(engine::Vec2(muzzle.x, muzzle.y) * kShotImpulse, engine::Rigidbody2D::ForceMode::Impulse);
        body->AddTorque(kShotSpin, engine::Rigidbody2D::ForceMode::Impulse);
    } else if (shot) {  // a failed spawn is logged by Spawn
        engine::Log::Error("{}: TurretGun.projectile \"{}\" has no Rigidbody2D on its root", object().Path(),
                           projectile->name());
    }
    // Counting from now rather than from the old nextFire prevents a burst after a long pause. It
    // also runs when the spawn failed, which limits the error to one per interval instead of one
    // per frame.
    nextFire = now + timeBetweenShots;
}

void TurretGun::HandleLineRendererState() {
    if (!lineRenderer) return;
    lineRenderer->startColor = isTargetInRange ? engine::Color{1, 0, 0, 1} : lightRed;
}

}  // namespace game
