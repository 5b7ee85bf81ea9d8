#pragma once
// A platform that glides to the next of its way points each time the rider touches it (one point per
// touch, secondsToTeleport per move, constant speed). Touches during a move and after the last point
// do nothing. When the rider dies it waits 2 s, glides back to where it was created and starts the list
// again.
//
// Data keys (defaults): points (objects, in visiting order), secondsToTeleport (1).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {
class Object;
template <class C> class Schema;
}  // namespace engine

namespace game {

class PogoController;

class TouchAdvancePlatform : public engine::Component {
public:
    /// Seconds before a dead rider's platform heads home.
    static constexpr float kResetDelay = 2;

    std::vector<engine::Ref<engine::Object>> points;
    /// World position when created.
    engine::Vec3 initialPosition{0, 0, 0};
    engine::Ref<PogoController> pogo;
    /// A return home has been started and has not arrived yet.
    bool reset = false;
    /// Index of the next way point; -1 while a return home is being set up.
    int currentPointIndex = 0;
    /// Seconds per move.
    float secondsToTeleport = 1;

    static void Describe(engine::Schema<TouchAdvancePlatform>& s);

    /// Starts the move to the way point at currentPointIndex (home when it is -1).
    void Advance();
    /// Waits 2 s, then moves home.
    engine::Sequence Reset();

    bool isMoving() const { return _isLerping; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    bool _isLerping = false;
    engine::Vec3 _startPosition{0, 0, 0};
    engine::Vec3 _endPosition{0, 0, 0};
    float _timeStartedLerping = 0;
};

}  // namespace game
