#pragma once
// A respawn point. The first time the rider enters its trigger area it becomes the pogo's respawn
// point, plays its effects and sound and shows "Checkpoint!". Taken once per scene load; whichever
// checkpoint was touched first most recently wins, even one behind the last taken.
//
// The start point the pogo makes for itself at creation is a Checkpoint too (isStartPoint, already
// taken) on an object without a collider; it never acts as a trigger.
//
// Data keys (defaults): respawnPoint (object whose position the pogo respawns at), checkpointHit
// (false), hitParticles (emitters, empty), hitAudio (none). Needs a trigger collider on its object.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class Object;
class ParticleEmitter;
template <class C> class Schema;
}  // namespace engine

namespace game {

class PogoController;

class Checkpoint : public engine::Component {
public:
    /// Where the pogo is placed on respawn.
    engine::Ref<engine::Object> respawnPoint;
    /// True once taken; never reset.
    bool checkpointHit = false;
    /// True only for the start point the pogo makes at creation.
    bool isStartPoint = false;
    /// The spawned pogo's controller (found before the first frame).
    engine::Ref<PogoController> pogoController;
    std::vector<engine::Ref<engine::ParticleEmitter>> hitParticles;
    engine::Ref<engine::AudioSource> hitAudio;

    static void Describe(engine::Schema<Checkpoint>& s);

    void Start() override;
    void OnTriggerEnter(engine::Collider2D& other) override;
};

}  // namespace game
