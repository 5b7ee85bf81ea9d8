#pragma once
// A particle effect: bursts and a steady rate of particles that fly off, fall with gravity, and change
// size and colour over their life. Particles are simulated in Update with the scaled frame time (so they
// freeze with the game) and drawn as textured squares.
//
// Data (defaults in brackets):
//   playOnAwake (true)      start by itself when enabled, so a spawned effect runs on its own
//   looping (true)          restart the cycle after `duration`; otherwise emit for one cycle
//   duration (1)            seconds per cycle
//   rateOverTime (10)       particles per second while emitting
//   burstCount (0)          particles emitted at once at the start of each cycle
//   maxParticles (200)      live particles at most
//   startLifetime ([1, 1])  seconds, random in [x, y]
//   startSpeed ([2, 2])     world units per second, random in [x, y]
//   startSize ([0.2, 0.2])  world units, random in [x, y]
//   endSizeMultiplier (1)   size at the end of life relative to the start
//   startColor (white), endColor ([1, 1, 1, 0])   colour at birth and at death
//   direction ([0, 0, 1])   emission axis in local space; its x/y part is used, and an axis seen
//                           end-on (the default on an unrotated emitter) emits upwards. Effects turned
//                           so their forward axis points along a normal therefore spray along it.
//   spread (30)             full cone angle in degrees (360: all around)
//   shapeRadius (0)         particles start anywhere within this radius of the emitter
//   gravityModifier (0)     multiple of gravity (0, -9.81)
//   simulationSpace ("Local")  "Local": particles move with the emitter; "World": they stay behind
//   texture (built-in disc), blend ("Alpha"), destroyWhenFinished (false): destroy the object once a
//   non-looping effect has played out; plus sortingOrder and color.

#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace engine {

class Texture;

class ParticleEmitter : public Renderer {
public:
    /// Where live particles are kept (see simulationSpace).
    enum class Space { Local, World };

    /// Starts by itself when enabled.
    bool playOnAwake = true;
    /// Restarts the cycle after `duration`.
    bool looping = true;
    /// Seconds per cycle.
    float duration = 1;
    /// Particles per second while emitting.
    float rateOverTime = 10;
    /// Particles emitted at once at each cycle start.
    int burstCount = 0;
    /// Live particles at most.
    int maxParticles = 200;
    /// Seconds, random in [x, y].
    Vec2 startLifetime{1, 1};
    /// World units per second, random in [x, y].
    Vec2 startSpeed{2, 2};
    /// World units, random in [x, y].
    Vec2 startSize{0.2f, 0.2f};
    /// Size at the end of life relative to the start.
    float endSizeMultiplier = 1;
    /// Colour at birth.
    Color startColor = Color::White();
    /// Colour at death.
    Color endColor{1, 1, 1, 0};
    /// Emission axis in local space (see the header comment).
    Vec3 direction{0, 0, 1};
    /// Full cone angle in degrees around the axis.
    float spread = 30;
    /// Particles start within this radius of the emitter.
    float shapeRadius = 0;
    /// Multiple of gravity (0, -9.81).
    float gravityModifier = 0;
    /// Local: particles move with the emitter; World: they stay behind.
    Space simulationSpace = Space::Local;
    /// Particle image (the built-in disc when empty).
    Asset<Texture> texture;
    /// How particles combine with the frame.
    BlendMode blend = BlendMode::Alpha;
    /// Destroys the object once a non-looping effect has played out.
    bool destroyWhenFinished = false;

    /// Describes the data fields above, Play/Stop/Clear and the renderer fields.
    static void Describe(Schema<ParticleEmitter>& s);
    void Awake() override;
    /// The particle buffer Awake reserves, made on a warmed copy so its block is kept for live ones.
    void WarmStorage() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Starts (or restarts) emitting from the beginning of a cycle; emits the burst at once. Live
    /// particles are kept.
    void Play();
    /// Stops emitting; live particles play out.
    void Stop();
    /// Removes every live particle.
    void Clear();
    /// Emits `count` particles now (within maxParticles).
    void Emit(int count);
    /// True from Play until Stop, or until a non-looping cycle has ended and its particles have died.
    bool isPlaying() const { return playing_; }
    /// True while new particles are being emitted.
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    void Draw(RenderContext& context) override;
    /// Readies the device copies of its texture for the ways it is drawn.
    void Prepare(RenderContext& context) override;
    bool WorldBounds(Vec2& min, Vec2& max) const override;

private:
    struct Particle {
        Vec3 position;  // world, or local to the emitter in local space
        Vec3 velocity;
        float age, lifetime, size;
    };
    void Spawn();
    Random random_;
    std::vector<Particle, Recycled<Particle>> particles_;  // effects come and go: buffers are reused
    bool playing_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0;
    float rateCarry_ = 0;
};

}  // namespace engine

/// Names of ParticleEmitter::Space values in data.
template <> struct engine::EnumNames<engine::ParticleEmitter::Space> {
    static constexpr const char* names[] = {"Local", "World"};
};
