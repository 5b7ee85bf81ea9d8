/*
 * Simulates particles in one compact array and draws each as an upright square. Play starts a
 * cycle with a burst; Update then ages and moves the live particles, emits new ones at the steady
 * rate, and handles the end of a cycle. Every particle is made by Spawn, through Emit, which
 * enforces maxParticles. In local space positions are stored relative to the emitter, and Draw and
 * WorldBounds apply its matrix; in world space they are used as they are.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureGenerator.h"

namespace engine {

void ParticleEmitter::Describe(Schema<ParticleEmitter>& s) {
    s.Field("playOnAwake", &ParticleEmitter::playOnAwake);
    s.Field("looping", &ParticleEmitter::looping);
    s.Field("duration", &ParticleEmitter::duration);
    s.Field("rateOverTime", &ParticleEmitter::rateOverTime);
    s.Field("burstCount", &ParticleEmitter::burstCount);
    s.Field("maxParticles", &ParticleEmitter::maxParticles);
    s.Field("startLifetime", &ParticleEmitter::startLifetime);
    s.Field("startSpeed", &ParticleEmitter::startSpeed);
    s.Field("startSize", &ParticleEmitter::startSize);
    s.Field("endSizeMultiplier", &ParticleEmitter::endSizeMultiplier);
    s.Field("startColor", &ParticleEmitter::startColor);
    s.Field("endColor", &ParticleEmitter::endColor);
    s.Field("direction", &ParticleEmitter::direction);
    s.Field("spread", &ParticleEmitter::spread);
    s.Field("shapeRadius", &ParticleEmitter::shapeRadius);
    s.Field("gravityModifier", &ParticleEmitter::gravityModifier);
    s.Field("simulationSpace", &ParticleEmitter::simulationSpace);
    s.Field("texture", &ParticleEmitter::texture);
    s.Field("blend", &ParticleEmitter::blend);
    s.Field("destroyWhenFinished", &ParticleEmitter::destroyWhenFinished);
    s.Operation("Play", &ParticleEmitter::Play);
    s.Operation("Stop", &ParticleEmitter::Stop);
    s.Operation("Clear", &ParticleEmitter::Clear);
    DescribeRenderer(s);
}

void ParticleEmitter::Awake() {
    // An own generator, seeded once from the engine's, keeps effects deterministic per seed.
    random_.Seed(engine().random.NextU32());
    // A negative maximum is raised to 0, since converting it to size_t would ask for an enormous
    // buffer.
    particles_.reserve(static_cast<size_t>(std::max(0, maxParticles)));
}

void ParticleEmitter::WarmStorage() { particles_.reserve(static_cast<size_t>(std::max(0, maxParticles))); }

void ParticleEmitter::OnEnable() {
    Renderer::OnEnable();
    if (playOnAwake) Play();
}

void ParticleEmitter::OnDisable() {
    Renderer::OnDisable();
    // Particles are dropped as well, so an emitter that is enabled again starts empty.
    playing_ = emitting_ = false;
    particles_.clear();
}

void ParticleEmitter::Play() {
    playing_ = emitting_ = true;
    cycleTime_ = 0;
    rateCarry_ = 0;
    // Particles still alive from an earlier run count towards maxParticles, so a restart may emit
    // only part of its burst.
    Emit(burstCount);
}

void ParticleEmitter::Stop() {
    playing_ = emitting_ = false;
}

void ParticleEmitter::Clear() { particles_.clear(); }

void ParticleEmitter::Emit(int count) {
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) Spawn();
}

void ParticleEmitter::Spawn() {
    // The ends may come in either order. Equal ends return without drawing a random number, so
    // widening a range also shifts the values that later draws receive.
    auto range = [&](const Vec2& r) { return r.x == r.y ? r.x : random_.Range(std::min(r.x, r.y), std::max(r.x, r.y)); };
    Particle p;
    p.age = 0;
    // The minimum keeps Draw from dividing the age by a zero lifetime.
    p.lifetime = std::max(1e-3f, range(startLifetime));
    p.size = range(startSize);
    const Quat rot = transform().rotation();
    Vec3 axis = rot * direction;
    Vec2 dir(axis.x, axis.y);
    // An axis pointing along z leaves almost nothing in x and y, and normalizing a zero vector
    // would give NaN, so up is used instead.
    if (glm::length(dir) < 1e-3f) dir = Vec2(0, 1);
    dir = glm::normalize(dir);
    // A spread of 30 turns the direction by -15 to 15 degrees, and 360 by -180 to 180.
    const float angle = glm::radians(random_.Range(-0.5f, 0.5f) * spread);
    const float ca = std::cos(angle), sa = std::sin(angle);
    dir = Vec2(dir.x * ca - dir.y * sa, dir.x * sa + dir.y * ca);
    Vec3 offset(0);
    if (shapeRadius > 0) {
        // The square root spreads the starts evenly over the disc. A quarter of the values lie
        // below 0.25 and land within half the radius, which is a quarter of the area; without the
        // root they would crowd the centre.
        float a = random_.Range(0.0f, 6.2831853f), r = shapeRadius * std::sqrt(random_.Value());
        offset = Vec3(std::cos(a) * r, std::sin(a) * r, 0);
    }
    const float speed = range(startSpeed);
    if (simulationSpace == Space::World) {
        p.position = transform().position() + offset;
        p.velocity = Vec3(dir * speed, 0);
    } else {
        // Local space: positions and velocities relative to the emitter, unrotated by its rotation.
        p.position = glm::inverse(rot) * offset;
        // The direction already includes the emitter's rotation, and Draw applies the full matrix
        // later, so the rotation is undone here to avoid turning the particle twice.
        p.velocity = glm::inverse(rot) * Vec3(dir * speed, 0);
    }
    particles_.push_back(p);
}

void ParticleEmitter::Update() {
    const float dt = engine().time.deltaTime;
    if (dt > 0 && !particles_.empty()) {
        Vec3 g(0, -9.81f * gravityModifier, 0);
        // Turned into the emitter's space for the same reason, so particles fall down the world
        // even when the emitter is rotated.
        if (simulationSpace == Space::Local) g = glm::inverse(transform().rotation()) * g;
        for (size_t i = 0; i < particles_.size();) {
            Particle& p = particles_[i];
            p.age += dt;
            if (p.age >= p.lifetime) {
                // The last particle fills the gap, which avoids shifting the array but changes the
                // order. i is not advanced, so the particle moved here still gets its own step
                // this frame.
                p = particles_.back();
                particles_.pop_back();
                continue;
            }
            p.velocity += g * dt;
            p.position += p.velocity * dt;
            ++i;
        }
    }
    // Runs after the movement, so new particles are first drawn at age 0 where they started.
    if (emitting_ && dt > 0) {
        cycleTime_ += dt;
        rateCarry_ += rateOverTime * dt;
        // The fraction is carried between frames. At 10 per second and 0.016 s frames, each adds
        // 0.16; the seventh brings 1.12, so one particle is emitted and 0.12 remains.
        int n = static_cast<int>(rateCarry_);
        rateCarry_ -= static_cast<float>(n);
        Emit(n);
        if (cycleTime_ >= duration) {
            if (looping) {
                // The overshoot is kept so cycles do not drift: with a duration of 1, a time of
                // 1.01 continues at 0.01. The minimum avoids a remainder by zero.
                cycleTime_ = std::fmod(cycleTime_, std::max(1e-3f, duration));
                Emit(burstCount);
            } else {
                emitting_ = false;
            }
        }
    }
    // Stop clears both flags and a looping cycle keeps emitting_ set, so this waits for the last
    // particle of a single cycle that has ended.
    if (playing_ && !emitting_ && particles_.empty()) {
        playing_ = false;
        if (destroyWhenFinished) engine().Destroy(object());
    }
}

bool ParticleEmitter::WorldBounds(Vec2& min, Vec2& max) const {
    if (particles_.empty()) {
        min = max = Vec2(transform().position());
        return true;
    }
    const Mat4 m = simulationSpace == Space::Local ? transform().localToWorld() : Mat4(1.0f);
    // Positions are centres, so the box is widened by the largest size. The factor is at least 1
    // because a shrinking particle is largest at birth.
    float big = std::max(startSize.x, startSize.y) * std::max(1.0f, endSizeMultiplier);
    min = Vec2(1e30f);
    max = Vec2(-1e30f);
    for (const Particle& p : particles_) {
        Vec2 w = Vec2(m * Vec4(p.position, 1));
        min = glm::min(min, w);
        max = glm::max(max, w);
    }
    min -= Vec2(big);
    max += Vec2(big);
    return true;
}

void ParticleEmitter::Prepare(RenderContext& ctx) {
    // Uses the same fallback image as Draw, and passes both end colours because the tint moves
    // from one to the other.
    ReadyStretched(ctx, texture.ptr ? texture.ptr : &TextureGenerator::Disc(), blend, startColor * color, endColor * color);
}

void ParticleEmitter::Draw(RenderContext& ctx) {
    if (particles_.empty()) return;
    const Texture* tex = texture.ptr ? texture.ptr : &TextureGenerator::Disc();
    ctx.list.SetState(tex, blend);
    const Mat4 m = simulationSpace == Space::Local ? transform().localToWorld() : Mat4(1.0f);
    // Squares need a single scale, so x is used; a mirrored emitter has a negative one, hence the
    // absolute value.
    const float scale = simulationSpace == Space::Local ? std::abs(transform().lossyScale().x) : 1.0f;
    const float ppu = ctx.view.pixelsPerUnit;
    for (const Particle& p : particles_) {
        float t = p.age / p.lifetime;
        Color c = Lerp(startColor, endColor, t) * color;
        if (c.a <= 0.002f) continue;
        // With size 0.2, an end multiplier of 3 and half the life gone, the factor is 2; at scale
        // 1 and 100 pixels per unit, half is 20 and the square is 40 pixels wide.
        float half = 0.5f * p.size * scale * (1 + (endSizeMultiplier - 1) * t) * ppu;
        Vec3 s = ctx.view.WorldToScreen(Vec3(m * Vec4(p.position, 1)));
        // Whole-pixel squares keep the software renderer on its rectangle path.
        float size = std::max(1.0f, std::round(half * 2));
        // The corner is rounded after centring, and the size is already whole, so the far edges
        // also land on whole pixels.
        float x0 = std::round(s.x - size * 0.5f), y0 = std::round(s.y - size * 0.5f);
        ctx.list.AddRect(x0, y0, x0 + size, y0 + size, {0, 0}, {1, 1}, Rgba8::From(c));
    }
}

}  // namespace engine
