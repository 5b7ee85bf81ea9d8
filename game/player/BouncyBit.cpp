/*
 * Throws the pogo upwards on contact and counts how far it turned in between. Update adds each
 * frame's change of angle to WindupRotation and derives flips from it; OnCollisionEnter applies
 * the impulse, announces the flips and clears both. The impact speed and time it stores are left
 * for other code to read, and the camera is told of the impact directly.
 */
#include "game/player/BouncyBit.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/player/CameraController.h"
#include "game/player/FollowerUI.h"
#include "game/player/PogoController.h"
#include "game/player/PogoSpawner.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {
constexpr float kTurnsPerFlip = 0.8f;  // 288 degrees of turning count as one flip
constexpr float kPitchVariation = 0.1f;
constexpr float kStompFaceMin = 0.2f, kStompFaceMax = 0.6f;
}  // namespace

void BouncyBit::Describe(engine::Schema<BouncyBit>& s) {
    s.Field("jumpStrength", &BouncyBit::jumpStrength);
    s.Field("stompParticlesPrefab", &BouncyBit::stompParticlesPrefab);
    s.Field("flips", &BouncyBit::flips);
    s.Field("WindupRotation", &BouncyBit::WindupRotation);
    s.Operation("FlipsReset", &BouncyBit::FlipsReset);
}

// Both values must go: Update recomputes flips from WindupRotation, so clearing flips alone would
// last only until the next frame.
void BouncyBit::FlipsReset() {
    flips = 0;
    WindupRotation = 0;
}

std::string BouncyBit::FlipText(float turns) {
    // The sign is dropped, so both directions count alike. One full turn gives 1 / 0.8 = 1.25,
    // hence 1; 1.7 turns give 2.125, hence 2, "Double Flip!".
    const int n = static_cast<int>(std::fabs(turns) / kTurnsPerFlip);
    if (n < 1) return "";
    static const char* const prefixes[] = {"", "Double ", "Triple ", "Quad "};
    // n is 1 to 4 here, matching the four prefixes; from 5 on the number is written out, as in "X5
    // Flip!".
    if (n <= 4) return std::string(prefixes[n - 1]) + "Flip!";
    return "X" + std::to_string(n) + " Flip!";
}

void BouncyBit::Awake() {
    animator = Get<engine::Animator>();
    // Dying disables the foot's parts; the spring should come back at rest.
    if (animator) animator->resetOnDisable = true;
    bounceSound = Get<engine::AudioSource>();
    hitSound = bounceSound;
}

void BouncyBit::Start() {
    PogoSpawner* spawner = PogoSpawner::Instance.Get();
    if (!spawner) return;
    pogo = spawner->SelectedPogoInstance;
    if (engine::Object* p = pogo.Get()) {
        pogoRb = p->Get<engine::Rigidbody2D>();
        faceStates = p->Get<FaceStates>();
    }
}

void BouncyBit::Update() {
    engine::Object* p = pogo.Get();
    if (!p) return;
    const float angle = engine::EulerAngles(p->transform().rotation()).z;
    // Old minus new, so a falling angle, which is a clockwise turn, counts positive: 90 to 80 adds
    // 10.
    float delta = currentRotation - angle;
    currentRotation = angle;
    // Passing 0 degrees: 359 -> 1 is a change of 2, not 358.
    if (delta >= 300) delta -= 360;
    // The opposite crossing: from 1 to 359 the raw value is -358, which becomes 2.
    if (delta <= -300) delta += 360;
    deltaRotation = delta;
    WindupRotation += delta;
    flips = WindupRotation / 360;
}

void BouncyBit::OnCollisionEnter(const engine::Collision& collision) {
    const float now = engine().time.time;
    // Several contacts can arrive for one landing. The first raises nextBounceTime, so the rest
    // are dropped and the impulse is not applied twice.
    if (!(now > nextBounceTime)) return;

    if (pogoRb) {
        // The push follows the foot's own up direction, not the surface normal, so a leaning pogo
        // is thrown sideways.
        const Vec3 up = transform().up();
        pogoRb->AddForce(Vec2(up.x, up.y) * jumpStrength, engine::Rigidbody2D::ForceMode::Impulse);
    }
    nextBounceTime = now + bounceRate;

    // Only the speed into the surface counts: a fast glancing touch is not a hard landing.
    const Vec2 v = collision.relativeVelocity;
    // A relative velocity of (8, -3) on a floor with normal (0, 1) gives 3, not the full 8.5.
    // Without contact points there is no normal, so the full speed stands in.
    lastImpact = collision.contacts.empty() ? glm::length(v) : std::fabs(glm::dot(v, collision.contacts.front().normal));
    lastBounceTime = now;
    if (CameraController* cam = CameraController::Instance.Get()) cam->HardLanding(lastImpact);

    if (bounceSound) {
        bounceSound->Play();
        hitSound->pitch = 1 + engine().random.Range(-kPitchVariation, kPitchVariation);
    }
    if (animator) animator->Play("Bounce");

    // This must come before the reset below, because the notice is built from flips.
    FlipNotice();
    flips = 0;
    WindupRotation = 0;

    if (stompParticlesPrefab && !collision.contacts.empty()) {
        const engine::ContactPoint2D& c = collision.contacts.front();
        // Contact points are 2D, so the depth is borrowed from the pogo, or from the foot when
        // there is none.
        const float z = pogo ? pogo->transform().position().z : transform().position().z;
        engine::Quat facing(1, 0, 0, 0);
        // A normal of almost zero length gives no direction to look along, so the effect then
        // keeps the unrotated facing.
        if (c.normal.x * c.normal.x + c.normal.y * c.normal.y > 1e-12f)
            facing = engine::LookRotation(Vec3(c.normal.x, c.normal.y, 0));
        engine().Spawn(*stompParticlesPrefab, Vec3(c.point.x, c.point.y, z), facing);
    }

    if (faceStates)
        faceStates->LockCurrentState(FaceStates::State::Stomp, engine().random.Range(kStompFaceMin, kStompFaceMax));
}

void BouncyBit::FlipNotice() {
    const std::string text = FlipText(flips);
    if (text.empty()) return;
    if (FollowerUI* bubble = FollowerUI::Instance.Get()) bubble->Notify(text);
}

}  // namespace game
