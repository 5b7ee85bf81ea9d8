#include "game/player/CameraController.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/player/PogoSpawner.h"

namespace game {

namespace {
constexpr float kNearestOffset = -5;    // the camera sits at least this far towards negative x...
constexpr float kFarthestOffset = -40;  // ...and at most this far
constexpr float kFadeInSeconds = 1;

float Lerp01(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
}  // namespace

void CameraController::Describe(engine::Schema<CameraController>& s) {
    s.Field("target", &CameraController::target);
    s.Field("speed", &CameraController::speed);
    s.Field("xOffset", &CameraController::xOffset);
    s.Field("yOffset", &CameraController::yOffset);
    s.Field("fadeInCanvasPrefab", &CameraController::fadeInCanvasPrefab);
}

void CameraController::Awake() {
    finalXOffset = xOffset;
    Instance = this;
    if (auto* listener = Get<engine::AudioListener>()) engine().Destroy(*listener);
}

void CameraController::Start() {
    engine::Object* fade = fadeInCanvasPrefab ? engine().Spawn(*fadeInCanvasPrefab) : nullptr;
    if (PogoSpawner* spawner = PogoSpawner::Instance.Get())
        if (engine::Object* pogo = spawner->SelectedPogoInstance.Get()) {
            target = pogo;
            targetRb = pogo->Get<engine::Rigidbody2D>();
        }
    if (fade) engine().Destroy(*fade, kFadeInSeconds);
}

void CameraController::LateUpdate() {
    engine::Object* t = target.Get();
    if (!t) return;
    const float dt = engine().time.deltaTime;
    interpolation = speed * dt;
    position = transform().position();

    newXOffset = xOffset + 0.5f * (targetRb ? targetRb->velocity.x : 0.0f);
    if (newXOffset > kNearestOffset)
        newXOffset = kNearestOffset;
    else if (newXOffset < kFarthestOffset)
        newXOffset = kFarthestOffset;
    finalXOffset = Lerp01(finalXOffset, newXOffset, dt);

    const engine::Vec3 goal = t->transform().position();
    position.y = Lerp01(position.y, goal.y + yOffset, interpolation);
    position.x = Lerp01(position.x, goal.x + finalXOffset, interpolation);
    transform().SetPosition(position);
}

}  // namespace game
