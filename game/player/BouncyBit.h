#pragma once
// The spring foot, a child of every pogo model. Whenever it touches anything it throws the whole pogo
// along its own up direction, at most once per bounceRate seconds. Between two bounces it measures how
// far the pogo has turned and, at the next bounce, announces completed flips (Flip!, Double Flip!, ...).
// Each bounce also spawns the stomp effect, plays the bounce sound with a varied pitch, plays the
// "Bounce" animation and locks the stomp face for 0.2 to 0.6 s.
//
// Data keys (defaults): jumpStrength (5), stompParticlesPrefab (none). Uses the Animator (state
// "Bounce") and the AudioSource on its own object when present.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace engine {
class Animator;
class AudioSource;
class Object;
class Rigidbody2D;
template <class C> class Schema;
}  // namespace engine

namespace game {

class FaceStates;

class BouncyBit : public engine::Component {
public:
    /// Size of the bounce impulse.
    float jumpStrength = 5;
    engine::TemplateRef stompParticlesPrefab;
    /// The spawned pogo, its body and its face state holder (found before the first frame).
    engine::Ref<engine::Object> pogo;
    engine::Ref<engine::Rigidbody2D> pogoRb;
    engine::Ref<FaceStates> faceStates;
    /// Minimum seconds between two bounces.
    float bounceRate = 0.23f;
    /// Earliest time since start of the next bounce; a contact at exactly this time is ignored.
    float nextBounceTime = 0;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::AudioSource> bounceSound;
    /// Turns since the last bounce, signed and fractional (WindupRotation / 360).
    float flips = 0;
    /// Last frame's change of the pogo's angle, degrees.
    float deltaRotation = 0;
    /// The pogo's angle at the last frame, degrees in [0, 360).
    float currentRotation = 0;
    /// Turning since the last bounce, degrees; clockwise counts positive.
    float WindupRotation = 0;
    /// The same source as bounceSound; its pitch is varied.
    engine::Ref<engine::AudioSource> hitSound;
    /// Time since start of the last bounce (-1 before the first); the rider's squash reads it.
    float lastBounceTime = -1;
    /// Speed into the surface at the last bounce, units per second; dust and squash scale with it.
    float lastImpact = 0;

    static void Describe(engine::Schema<BouncyBit>& s);

    /// Forgets the turning measured since the last bounce.
    void FlipsReset();

    /// The notice for `flips` turns ("" below one counted flip): 288 degrees count as one flip.
    static std::string FlipText(float flips);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void FlipNotice();
};

}  // namespace game
