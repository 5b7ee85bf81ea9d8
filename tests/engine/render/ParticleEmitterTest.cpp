/*
 * Runs one emitter per scenario through fixed time steps and judges it by its live particle count,
 * its playing and emitting flags, its world bounds, or whether its object still exists. Make gives
 * an emitter that emits nothing until a test sets its fields. Play then starts it, and Run
 * advances the engine that owns it. Lifetimes are chosen against the run times, so each expected
 * count follows from simple arithmetic.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/ParticleEmitter.h"

using namespace engine;

namespace {

// The test framework builds a new fixture for each test, so a changed time scale or a leftover
// object cannot reach the next one.
class Particles : public ::testing::Test {
protected:
    // Fields are set before the emitter wakes, as scene data sets them.
    ParticleEmitter& Make(bool playOnAwake = false) {
        Object& o = engine.CreateObject("Effect");
        o.SetActive(false);
        auto& e = o.Add<ParticleEmitter>();
        // With the rate at zero, a test gets just the particles it asks for.
        e.rateOverTime = 0;
        e.playOnAwake = playOnAwake;
        o.SetActive(true);
        return e;
    }
    void Run(float seconds, float dt = 0.02f) {
        // Rounding keeps a quotient that lands just under a whole number from losing a frame. 0.5
        // s at 0.02 gives 25 frames; 0 s gives none, which checks the state right after Play.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / dt)); i < n; ++i) engine.Frame(dt);
    }
    Engine engine;
};

TEST_F(Particles, EmissionCountsFollowBurstRateAndCap) {
    struct Case {
        const char* name;
        int burst;
        float rate;
        int maxParticles;
        float seconds;
        int expected;
    };
    // Burst plus rate is 5 + 25 * 0.4 = 15. In the last case 50 particles would be due, but the
    // cap holds the count at 8.
    const Case cases[] = {
        {"burst at play", 12, 0, 200, 0, 12},
        {"burst stays while alive", 12, 0, 200, 0.5f, 12},
        {"rate over one second", 0, 25, 200, 1.0f, 25},
        {"burst plus rate", 5, 25, 200, 0.4f, 15},
        {"cap holds the burst", 40, 0, 16, 0, 16},
        {"cap holds the rate", 0, 50, 8, 1.0f, 8},
    };
    for (const Case& c : cases) {
        ParticleEmitter& e = Make();
        e.burstCount = c.burst;
        e.rateOverTime = c.rate;
        e.maxParticles = c.maxParticles;
        // Lifetime and duration both outlast the longest run of 1 s, so no particle dies and no
        // second cycle adds another burst.
        e.startLifetime = {5, 5};
        e.duration = 10;
        e.Play();
        Run(c.seconds);
        EXPECT_EQ(e.particleCount(), c.expected) << c.name;
        engine.DestroyImmediate(e.object());
    }
}

TEST_F(Particles, StopEndsPlayingAtOnceAndLetsParticlesDie) {
    ParticleEmitter& e = Make();
    e.burstCount = 6;
    e.rateOverTime = 20;
    e.startLifetime = {0.3f, 0.3f};
    EXPECT_FALSE(e.isPlaying());
    e.Play();
    EXPECT_TRUE(e.isPlaying());
    Run(0.2f);
    const int before = e.particleCount();
    e.Stop();
    EXPECT_FALSE(e.isPlaying()) << "stopped effects report not playing even while particles live";
    EXPECT_FALSE(e.isEmitting());
    EXPECT_EQ(e.particleCount(), before);
    // The burst reaches its 0.3 s lifetime about now, while particles emitted later are younger,
    // so some must remain.
    Run(0.1f);
    EXPECT_LE(e.particleCount(), before) << "no new particles after Stop";
    EXPECT_GT(e.particleCount(), 0);
    // At 0.6 s even a particle born just before Stop at 0.2 s is past its lifetime.
    Run(0.3f);
    EXPECT_EQ(e.particleCount(), 0);
    e.Play();
    EXPECT_TRUE(e.isPlaying()) << "can be played again";
    // No frame has run since Play, so the burst must come from the call itself.
    EXPECT_EQ(e.particleCount(), 6);
}

TEST_F(Particles, OneShotEffectStopsPlayingWhenItsCycleAndParticlesAreDone) {
    ParticleEmitter& e = Make();
    e.looping = false;
    e.duration = 0.5f;
    e.rateOverTime = 10;
    // Emission ends at 0.5 s, so the last particles are gone by 0.75 s. The checks fall at 0.48,
    // 0.58 and 0.88 s: emitting, only flying, finished.
    e.startLifetime = {0.25f, 0.25f};
    e.Play();
    Run(0.48f);
    EXPECT_TRUE(e.isEmitting());
    Run(0.1f);
    EXPECT_FALSE(e.isEmitting());
    EXPECT_TRUE(e.isPlaying()) << "its last particles still fly";
    Run(0.3f);
    EXPECT_FALSE(e.isPlaying());
    EXPECT_EQ(e.particleCount(), 0);
}

TEST_F(Particles, LoopingEffectRepeatsItsBurstEveryCycle) {
    ParticleEmitter& e = Make();
    e.burstCount = 3;
    e.duration = 1;
    // Nothing dies within the test, so the count adds up the bursts at 0, 1 and 2 s.
    e.startLifetime = {10, 10};
    e.Play();
    Run(0.9f);
    EXPECT_EQ(e.particleCount(), 3);
    Run(0.2f);
    EXPECT_EQ(e.particleCount(), 6);
    Run(1.0f);
    EXPECT_EQ(e.particleCount(), 9);
}

TEST_F(Particles, PlayOnAwakeStartsASpawnedEffectByItselfAndItCanDestroyItself) {
    Object& o = engine.CreateObject("Sparks");
    auto& e = o.Add<ParticleEmitter>();  // playOnAwake defaults to true
    EXPECT_TRUE(e.isPlaying());
    e.looping = false;
    e.duration = 0.1f;
    e.destroyWhenFinished = true;
    e.startLifetime = {0.1f, 0.1f};
    // The object is destroyed during the run, so afterwards only this Ref may be asked about it; o
    // and e would dangle.
    Ref<Object> ref(&o);
    Run(0.3f);
    EXPECT_FALSE(ref) << "a finished one-shot effect removes its object";
}

TEST_F(Particles, DeactivationClearsAndReactivationPlaysAgain) {
    ParticleEmitter& e = Make(true);
    e.burstCount = 4;
    e.startLifetime = {10, 10};
    e.object().SetActive(false);
    EXPECT_EQ(e.particleCount(), 0);
    EXPECT_FALSE(e.isPlaying());
    e.object().SetActive(true);
    EXPECT_TRUE(e.isPlaying());
    EXPECT_EQ(e.particleCount(), 4);
}

TEST_F(Particles, ParticlesFallWithGravityAndFreezeWithTheGame) {
    ParticleEmitter& e = Make();
    e.burstCount = 1;
    e.startSpeed = {0, 0};
    // Without size the bounds shrink to the particle's centre, so lo is its position.
    e.startSize = {0, 0};
    e.gravityModifier = 1;
    e.startLifetime = {10, 10};
    e.simulationSpace = ParticleEmitter::Space::World;
    e.Play();
    // Simple Euler steps would be off by about 9.81 * dt / 2 after one second: 0.005 here, but
    // 0.098 at the default step, beyond the tolerance of 0.02.
    Run(1.0f, 0.001f);
    Vec2 lo, hi;
    ASSERT_TRUE(e.WorldBounds(lo, hi));
    EXPECT_NEAR(lo.y, -0.5f * 9.81f, 0.02f);
    engine.time.timeScale = 0;
    Run(1.0f);
    Vec2 lo2, hi2;
    e.WorldBounds(lo2, hi2);
    EXPECT_EQ(lo2.y, lo.y);
    EXPECT_EQ(e.particleCount(), 1) << "no ageing at time scale 0";
}

TEST_F(Particles, EmitsAlongTheDirectionWithinTheSpread) {
    ParticleEmitter& e = Make();
    e.burstCount = 50;
    e.startSpeed = {1, 1};
    e.startSize = {0, 0};
    // The spread is the full angle, so particles stay within 10 degrees of the axis. After 1 s at
    // speed 1, x is at least cos 10° = 0.985 and y at most sin 10° = 0.174 either way.
    e.spread = 20;
    e.startLifetime = {10, 10};
    e.simulationSpace = ParticleEmitter::Space::World;
    // Forward axis turned onto +x, as effects spawned along a contact normal are.
    e.transform().SetRotation(LookRotation({1, 0, 0}));
    e.Play();
    Run(1.0f);
    Vec2 lo, hi;
    ASSERT_TRUE(e.WorldBounds(lo, hi));
    EXPECT_GT(lo.x, 0.9f);
    EXPECT_LE(hi.x, 1.001f);
    EXPECT_LT(hi.y, std::sin(glm::radians(10.0f)) + 1e-3f);
    EXPECT_GT(lo.y, -std::sin(glm::radians(10.0f)) - 1e-3f);
}

}  // namespace
