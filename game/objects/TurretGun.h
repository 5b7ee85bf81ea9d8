#pragma once
// A stationary gun. While the rider lives and is within actionRangeLeft / actionRangeRight of the gun
// horizontally (strict bounds, height plays no part) it turns towards the rider and, once its heading
// is within 35 degrees of the aim, fires a projectile every timeBetweenShots. Otherwise it turns back
// to its resting heading. Its aiming line shows pure red while the rider is in range and lightRed
// otherwise, refreshed every frame.
//
// Data keys (defaults): followSpeed (5), spawnPoint (child object: the muzzle, barrel along its local
// x), timeBetweenShots (1), projectile (template with a Rigidbody2D), actionRangeRight (10),
// actionRangeLeft (10). The gun's own rotation is its heading (barrel along local x).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace engine {
class LineRenderer;
class Object;
template <class C> class Schema;
}  // namespace engine

namespace game {

class PogoController;

class TurretGun : public engine::Component {
public:
    /// Largest heading error, in degrees, at which the gun fires.
    static constexpr float kFireAngle = 35;
    /// Impulse along the muzzle's x axis given to each shot (N s).
    static constexpr float kShotImpulse = 2;
    /// Angular impulse given to each shot.
    static constexpr float kShotSpin = 0.04f;

    engine::Ref<engine::Object> playerTarget;
    /// Each frame turns this times the frame time of the way to the aim.
    float followSpeed = 5;
    engine::Ref<engine::Object> spawnPoint;
    float timeBetweenShots = 1;
    engine::TemplateRef projectile;
    float actionRangeRight = 10;
    float actionRangeLeft = 10;
    engine::Ref<PogoController> pogoController;
    engine::Ref<engine::LineRenderer> lineRenderer;
    /// Time since start after which the next shot may go.
    float nextFire = 0;
    engine::Quat initialRotation{1, 0, 0, 0};
    bool isTargetInRange = false;
    /// The aiming line's colour while the rider is out of range (far above full intensity on purpose).
    engine::Color lightRed{100, 100, 100, 1};
    /// Rider position minus gun position.
    engine::Vec3 difference{0, 0, 0};
    /// Degrees between the heading after this frame's turn and the aim, taken without wrap-around.
    float rotationalDifference = 0;

    static void Describe(engine::Schema<TurretGun>& s);

    void Start() override;
    void Update() override;

private:
    void CheckRange();
    void Turn();
    void Shoot();
    void HandleLineRendererState();
};

}  // namespace game
