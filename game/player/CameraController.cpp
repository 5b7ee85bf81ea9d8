#include "game/player/CameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/core/GameDataTarvo.h"
#include "game/player/PogoSpawner.h"

namespace game {

namespace {
constexpr float kNearestOffset = -5;    // the camera sits at least this far towards negative x...
constexpr float kFarthestOffset = -40;  // ...and at most this far
constexpr float kFadeInSeconds = 1;

// Shakes, in world units at the reference size 7 (about 50 px per unit at 720 px) and seconds.
constexpr float kLandingShakeMin = 0.08f, kLandingShakeMax = 0.35f, kLandingShakeSeconds = 0.25f;
constexpr float kDeathShake = 0.45f, kDeathShakeSeconds = 0.4f;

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

void CameraController::HardLanding(float impactSpeed) {
    if (impactSpeed < kHardLandingSpeed) return;
    const float hardness = std::clamp((impactSpeed - kHardLandingSpeed) / (kHardestLandingSpeed - kHardLandingSpeed), 0.0f, 1.0f);
    Shake(kLandingShakeMin + (kLandingShakeMax - kLandingShakeMin) * hardness, kLandingShakeSeconds);
}

void CameraController::RiderDied() { Shake(kDeathShake, kDeathShakeSeconds); }

void CameraController::Shake(float strength, float seconds) {
    if (strength <= 0 || seconds <= 0 || !GameDataTarvo::ScreenShake()) return;
    const float left = shakeSeconds_ > shakeAge_ ? shakeStrength_ * (1 - shakeAge_ / shakeSeconds_) : 0.0f;
    if (strength < left) return;
    shakeStrength_ = strength;
    shakeSeconds_ = seconds;
    shakeAge_ = 0;
}

engine::Vec3 CameraController::NextShakeOffset(float dt) {
    if (shakeAge_ >= shakeSeconds_) return {0, 0, 0};
    shakeAge_ += dt;
    const float fade = std::max(0.0f, 1 - shakeAge_ / shakeSeconds_);
    const float a = shakeStrength_ * fade * fade;
    // Two unrelated frequencies per axis: a rattle that does not read as a regular wobble.
    const float t = shakeAge_;
    const float x = 0.6f * std::sin(t * 97.0f) + 0.4f * std::sin(t * 61.0f + 1.3f);
    const float y = 0.6f * std::sin(t * 83.0f + 0.7f) + 0.4f * std::sin(t * 53.0f + 2.1f);
    return {a * x, a * y, 0};
}

void CameraController::LateUpdate() {
    const float dt = engine().time.deltaTime;
    // The follow works on the position without last frame's shake, so the shake never steers it.
    const engine::Vec3 drawnShake = shakeOffset_;
    const engine::Vec3 still = transform().position() - drawnShake;
    engine::Object* t = target.Get();
    if (!t) {  // the camera stays where it is (the end of an endless run): a shake ends on the spot
        shakeSeconds_ = 0;
        shakeOffset_ = {0, 0, 0};
        if (drawnShake != shakeOffset_) transform().SetPosition(still);
        return;
    }
    shakeOffset_ = NextShakeOffset(dt);
    interpolation = speed * dt;
    position = still;

    newXOffset = xOffset + 0.5f * (targetRb ? targetRb->velocity.x : 0.0f);
    if (newXOffset > kNearestOffset)
        newXOffset = kNearestOffset;
    else if (newXOffset < kFarthestOffset)
        newXOffset = kFarthestOffset;
    finalXOffset = Lerp01(finalXOffset, newXOffset, dt);

    const engine::Vec3 goal = t->transform().position();
    position.y = Lerp01(position.y, goal.y + yOffset, interpolation);
    position.x = Lerp01(position.x, goal.x + finalXOffset, interpolation);
    transform().SetPosition(position + shakeOffset_);
}

}  // namespace game
