#pragma once
// A roll cage: a dynamic body pushed along world +x, up to 3.5 units per second, from 2 s after the
// level starts. When the rider dies it is put back as the rider respawns (2.5 s later): at its own
// starting place while the rider's last checkpoint is the level start, else at that checkpoint's
// respawn point, and it rolls again 2 s after that. Tag its object "RollCage" so the finish line
// leaves it alone.
//
// Data keys: none. Needs a dynamic Rigidbody2D on its object.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {
class Rigidbody2D;
template <class C> class Schema;
}  // namespace engine

namespace game {

class PogoController;

class RollCage : public engine::Component {
public:
    /// Seconds from the first frame (or a reset) to the first push.
    static constexpr float kStartDelay = 2;
    /// Seconds from the rider's death to the reset; matches the rider's respawn.
    static constexpr float kResetDelay = 2.5f;
    /// No push at or above this rightward speed (units per second).
    static constexpr float kSpeedLimit = 3.5f;
    /// Push per second of fixed step.
    static constexpr float kPush = 120;

    engine::Vec3 initialPos{0, 0, 0};
    engine::Quat initialRot{1, 0, 0, 0};
    engine::Ref<PogoController> pogoController;
    engine::Ref<engine::Rigidbody2D> rb;
    /// Being driven.
    bool started = false;
    /// A reset is pending.
    bool reset = false;

    static void Describe(engine::Schema<RollCage>& s);

    void StartSpinning();
    engine::Sequence ResetAfter(float seconds);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
};

}  // namespace game
