/*
 * Moves a platform one way point per touch, and home after the rider's death. Advance fixes a
 * move's ends and start time, FixedUpdate carries it out, and arrival steps currentPointIndex on.
 * With three points the index runs 0, 1, 2, 3, and at 3 touches are ignored until a return home.
 */
#include "game/objects/TouchAdvancePlatform.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collision.h"
#include "game/player/PogoController.h"
#include "game/player/PogoSpawner.h"

namespace game {

void TouchAdvancePlatform::Describe(engine::Schema<TouchAdvancePlatform>& s) {
    s.Field("points", &TouchAdvancePlatform::points);
    s.Field("secondsToTeleport", &TouchAdvancePlatform::secondsToTeleport);
    s.Field("currentPointIndex", &TouchAdvancePlatform::currentPointIndex);
    s.Field("reset", &TouchAdvancePlatform::reset);
    s.Operation("Advance", &TouchAdvancePlatform::Advance);
}

void TouchAdvancePlatform::Awake() { initialPosition = transform().position(); }

void TouchAdvancePlatform::Start() {
    if (PogoSpawner* spawner = PogoSpawner::Instance.Get()) pogo = spawner->SelectedPogoController;
}

void TouchAdvancePlatform::OnCollisionEnter(const engine::Collision& collision) {
    if (_isLerping) return;
    if (!collision.otherRoot || !collision.otherRoot->CompareTag("Player")) return;
    if (currentPointIndex == static_cast<int>(points.size())) return;
    Advance();
}

void TouchAdvancePlatform::Advance() {
    _isLerping = false;
    // The size is cast to int so that -1 compares as less; as an unsigned value it would wrap to a
    // huge number and be reset to 0. Called directly after the last point, Advance starts over at
    // the first.
    if (currentPointIndex >= static_cast<int>(points.size())) currentPointIndex = 0;
    // Starting from the present position lets a return home interrupt a move without a jump.
    _startPosition = transform().position();
    if (currentPointIndex == -1 || points.empty()) {
        _endPosition = initialPosition;
    } else {
        engine::Object* point = points[static_cast<size_t>(currentPointIndex)].Get();
        _endPosition = point ? point->transform().position() : _startPosition;
    }
    _isLerping = true;
    _timeStartedLerping = engine().time.time;
}

void TouchAdvancePlatform::FixedUpdate() {
    if (!_isLerping) return;
    const float t = (engine().time.time - _timeStartedLerping) / secondsToTeleport;
    transform().SetPosition(glm::mix(_startPosition, _endPosition, std::clamp(t, 0.0f, 1.0f)));
    if (t >= 1) {
        _isLerping = false;
        reset = false;
        // Arriving home raises the index from -1 to 0, so the next touch heads for the first
        // point.
        ++currentPointIndex;
    }
}

void TouchAdvancePlatform::Update() {
    if (!reset && pogo && pogo->isDead) StartSequence(Reset());
}

engine::Sequence TouchAdvancePlatform::Reset() {
    // Set before the wait, so Update does not start another return on the next frame.
    reset = true;
    co_await engine::Wait(kResetDelay);
    currentPointIndex = -1;
    Advance();
}

}  // namespace game
