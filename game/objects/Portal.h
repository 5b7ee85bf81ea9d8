#pragma once
// A trigger area that carries any body entering it to otherPortal: the traveller is hidden at the
// entry, glides there in secondsToTeleport (smooth-step easing) with a particle trail, arrives upright
// and is pushed by the partner's exitVelocity. Both portals stay locked from entry until 0.5 s after
// arrival. The rider (root tagged "Player") is hidden part by part and its body made static; any other
// body is deactivated for the journey.
//
// Data keys (defaults): otherPortal (Portal, required), exitVelocity ([100, 15], force given on arrival
// here), teleParticlesPrefab (template with a ParticleEmitter, required), hitParticlesPrefab (optional),
// secondsToTeleport (5). Needs a trigger collider on its object.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Template.h"

namespace engine {
class Collider2D;
class Light;
class Object;
class Renderer;
class Rigidbody2D;
template <class C> class Schema;
}  // namespace engine

namespace game {

class Portal : public engine::Component {
public:
    /// Seconds both portals stay locked after an arrival.
    static constexpr float kCoolDown = 0.5f;

    engine::Ref<Portal> otherPortal;
    /// Force given to a traveller arriving at this portal.
    engine::Vec2 exitVelocity{100, 15};
    engine::TemplateRef teleParticlesPrefab;
    engine::TemplateRef hitParticlesPrefab;
    /// The trail of the current journey.
    engine::Ref<engine::Object> teleParticles;
    /// While set, entering bodies are ignored.
    bool locked = false;
    /// The traveller (root of the entering collider's hierarchy) and its body.
    engine::Ref<engine::Object> go;
    engine::Ref<engine::Rigidbody2D> goRb;
    float secondsToTeleport = 5;

    static void Describe(engine::Schema<Portal>& s);

    /// Spawns hitParticlesPrefab here (template rotation), when set.
    void PlayHitParticles();
    /// Hides (false) or shows (true) the traveller.
    void ObjectVisible(bool value);
    /// Starts the journey from the traveller's position to otherPortal's position now.
    void Teleport();
    /// Waits `delay` seconds, then sets `locked` here and on otherPortal.
    engine::Sequence PortalsLocked(bool value, float delay);
    /// Stops the trail's emitter.
    void DestroyParticles();

    bool isLerping() const { return _isLerping; }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider2D& other) override;

private:
    void SetLocked(bool value);
    void AbandonJourney();

    bool _isLerping = false;
    engine::Vec3 _startPosition{0, 0, 0};
    engine::Vec3 _endPosition{0, 0, 0};
    float _timeStartedLerping = 0;
    // Scratch lists for hiding and showing the traveller.
    std::vector<engine::Collider2D*> colliders_;
    std::vector<engine::Renderer*> renderers_;
    std::vector<engine::Light*> lights_;
    // The unlock after the next arrival, made with the portal so an arrival finds its frame made.
    engine::Sequence nextUnlock_;
};

}  // namespace game
