// The cost of the engine's physics step against the same world stepped with plain Box2D calls.
//
// A level-like world: a 400-segment one-sided track with hills, one compound body of 6 colliders
// bouncing along it, 50 loose dynamic bodies and 20 trigger areas. Each run builds the world and
// steps it for 10 s of game time (500 steps of 0.02 s); only the stepping is timed.
//   raw      b2World::Step
//   module   Physics2D::OnFixedStep: set-up of changed bodies, the step, pose write-back, reports
//   frame    a whole headless Engine::Frame holding one fixed step (all component hooks too)
// Google Benchmark reports each case; then the three take turns for 21 rounds and the medians give the
// microseconds per step and the engine / raw ratios printed last. Then the same for Level20 mid-ride
// against a plain Box2D copy of its world, once as it stands and once with its moving platforms moved
// by their own code before each step (the copy told the same moves), as in play. Target: module <= 1.3 x raw.
// Besides: a polygon collider switched off and on again, its pieces built anew each time (time and heap
// allocations per switch; target 0 allocations).

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <filesystem>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <unistd.h>

#include "AllocationCounter.h"

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/Runtime.h"
#include "engine/input/InputScript.h"
#include "engine/sdk/FakeSdks.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameComponents.h"
#include "game/core/GameDataTarvo.h"
#include "game/objects/MovingPlatform.h"

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr int kSteps = 500;
constexpr float kDt = 0.02f;

// --- The world, described once --------------------------------------------------------------------

float TrackHeight(float x) { return 2.0f * std::sin(x / 15.0f) + 0.5f * std::sin(x / 4.0f); }

std::vector<Vec2> TrackPoints() {
    std::vector<Vec2> pts;
    for (int i = 0; i <= 400; ++i) {
        const float x = -200.0f + i;
        pts.push_back({x, TrackHeight(x)});
    }
    return pts;
}

struct Piece {
    bool circle;
    Vec2 offset;  // from the compound body's origin
    Vec2 size;    // box size, or (radius, -) for a circle
    float bounciness;
};

// The rider-like compound body: a hull on the root and five child parts.
const Piece kCompound[6] = {
    {false, {0, 0}, {1.0f, 0.6f}, 0.2f},      // root hull
    {true, {0, -1.0f}, {0.3f, 0}, 0.9f},      // foot
    {false, {0.5f, 0.3f}, {0.4f, 0.4f}, 0.2f},
    {false, {-0.5f, 0.3f}, {0.4f, 0.4f}, 0.2f},
    {true, {0, 0.8f}, {0.25f, 0}, 0.2f},
    {false, {0, -0.5f}, {0.15f, 0.8f}, 0.2f},  // the stick
};
const Vec2 kCompoundStart{-180, 6};
const Vec2 kCompoundVelocity{6, 0};

Vec2 LooseStart(int i) { return {-150.0f + 6.0f * i, 8.0f + static_cast<float>(i % 5)}; }
Vec2 LooseVelocity(int i) { return {3.0f * std::sin(static_cast<float>(i)), 0}; }
bool LooseIsCircle(int i) { return i % 2 == 1; }
Vec2 TriggerCentre(int i) {
    const float x = -190.0f + 20.0f * i;
    return {x, TrackHeight(x) + 1.5f};
}

// Total mass 1 per body, spread by area, as the engine does.
void SetUnitMass(b2Body* b) {
    float m0 = 0, i0 = 0;
    b2Vec2 c0(0, 0);
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        if (f->GetDensity() <= 0) continue;
        b2MassData md;
        f->GetMassData(&md);
        m0 += md.mass;
        c0 += md.mass * md.center;
        i0 += md.I;
    }
    c0 *= 1.0f / m0;
    b2MassData md;
    md.mass = 1;
    md.center = c0;
    md.I = (i0 - m0 * b2Dot(c0, c0)) / m0 + b2Dot(c0, c0);
    b->SetMassData(&md);
}

// --- Raw Box2D --------------------------------------------------------------------------------------

struct RawWorld {
    b2World world{b2Vec2(0, -9.81f)};

    RawWorld() {
        b2BodyDef groundDef;
        b2Body* ground = world.CreateBody(&groundDef);
        std::vector<b2Vec2> pts;
        for (Vec2 p : TrackPoints()) pts.push_back({p.x, p.y});
        std::reverse(pts.begin(), pts.end());  // one-sided: solid on the right of travel
        b2ChainShape chain;
        chain.CreateChain(pts.data(), static_cast<int32>(pts.size()), pts[0] + (pts[0] - pts[1]),
                          pts.back() + (pts.back() - pts[pts.size() - 2]));
        b2FixtureDef fd;
        fd.shape = &chain;
        fd.friction = 0.4f;
        ground->CreateFixture(&fd);

        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(kCompoundStart.x, kCompoundStart.y);
        def.linearVelocity.Set(kCompoundVelocity.x, kCompoundVelocity.y);
        def.angularDamping = 0.05f;
        b2Body* compound = world.CreateBody(&def);
        for (const Piece& p : kCompound) AddPiece(compound, p);
        SetUnitMass(compound);

        for (int i = 0; i < 50; ++i) {
            b2BodyDef d;
            d.type = b2_dynamicBody;
            d.position.Set(LooseStart(i).x, LooseStart(i).y);
            d.linearVelocity.Set(LooseVelocity(i).x, LooseVelocity(i).y);
            d.angularDamping = 0.05f;
            b2Body* b = world.CreateBody(&d);
            AddPiece(b, {LooseIsCircle(i), {0, 0}, LooseIsCircle(i) ? Vec2(0.4f, 0) : Vec2(0.8f, 0.8f), 0.3f});
            SetUnitMass(b);
        }

        for (int i = 0; i < 20; ++i) {
            b2BodyDef d;
            d.position.Set(TriggerCentre(i).x, TriggerCentre(i).y);
            b2Body* b = world.CreateBody(&d);
            b2PolygonShape box;
            box.SetAsBox(1.5f, 1.5f);
            b2FixtureDef sensor;
            sensor.shape = &box;
            sensor.isSensor = true;
            sensor.density = 0;
            b->CreateFixture(&sensor);
        }
    }

    static void AddPiece(b2Body* body, const Piece& p) {
        b2FixtureDef fd;
        fd.density = 1;
        fd.friction = 0.4f;
        fd.restitution = p.bounciness;
        b2CircleShape circle;
        b2PolygonShape box;
        if (p.circle) {
            circle.m_p.Set(p.offset.x, p.offset.y);
            circle.m_radius = p.size.x;
            fd.shape = &circle;
        } else {
            box.SetAsBox(p.size.x / 2, p.size.y / 2, b2Vec2(p.offset.x, p.offset.y), 0);
            fd.shape = &box;
        }
        body->CreateFixture(&fd);
    }

    __attribute__((noinline)) void Step() { world.Step(kDt, 8, 3); }
};

// --- Through the engine -----------------------------------------------------------------------------

// Listens as game code would: the rider's controller hears its contacts, areas hear their triggers.
class Listener : public engine::Component {
public:
    int reports = 0;
    void OnCollisionEnter(const engine::Collision&) override { ++reports; }
    void OnTriggerEnter(engine::Collider2D&) override { ++reports; }
    void OnTriggerExit(engine::Collider2D&) override { ++reports; }
};

struct EngineWorld {
    engine::Engine engine;
    engine::Physics2D& physics = engine.AddModule<engine::Physics2D>();

    EngineWorld() {
        engine::Object& track = engine.CreateObject("Track");
        auto& edge = track.Add<engine::EdgeCollider2D>();
        edge.points = TrackPoints();
        edge.solidSide = engine::EdgeCollider2D::SolidSide::Above;

        engine::Object& rider = engine.CreateObject("Rider");
        rider.transform().SetPosition(Vec3(kCompoundStart, 0));
        AddPiece(rider, kCompound[0], {0, 0});
        for (int i = 1; i < 6; ++i) {
            engine::Object& part = engine.CreateObject("Part" + std::to_string(i), &rider);
            part.transform().SetLocalPosition(Vec3(kCompound[i].offset, 0));
            AddPiece(part, kCompound[i], {0, 0});
        }
        auto& rb = rider.Add<engine::Rigidbody2D>();
        rb.velocity = kCompoundVelocity;
        rider.Add<Listener>();

        for (int i = 0; i < 50; ++i) {
            engine::Object& o = engine.CreateObject("Loose" + std::to_string(i));
            o.transform().SetPosition(Vec3(LooseStart(i), 0));
            AddPiece(o, {LooseIsCircle(i), {0, 0}, LooseIsCircle(i) ? Vec2(0.4f, 0) : Vec2(0.8f, 0.8f), 0.3f}, {0, 0});
            o.Add<engine::Rigidbody2D>().velocity = LooseVelocity(i);
        }

        for (int i = 0; i < 20; ++i) {
            engine::Object& o = engine.CreateObject("Area" + std::to_string(i));
            o.transform().SetPosition(Vec3(TriggerCentre(i), 0));
            auto& box = o.Add<engine::BoxCollider2D>();
            box.size = {3, 3};
            box.isTrigger = true;
            o.Add<Listener>();
        }
        // The first step also builds every body and fixture; count it as set-up, like the raw world's.
        engine.Frame(kDt);
    }

    static void AddPiece(engine::Object& o, const Piece& p, Vec2 offset) {
        engine::Collider2D* c;
        if (p.circle) {
            auto& circle = o.Add<engine::CircleCollider2D>();
            circle.radius = p.size.x;
            c = &circle;
        } else {
            auto& box = o.Add<engine::BoxCollider2D>();
            box.size = p.size;
            c = &box;
        }
        c->offset = offset;
        c->bounciness = p.bounciness;
    }
};

// --- Timing ----------------------------------------------------------------------------------------

template <class World, class StepFn>
void Run(benchmark::State& state, StepFn step) {
    double total = 0;
    long steps = 0;
    for (auto _ : state) {
        World world;
        if constexpr (std::is_same_v<World, RawWorld>) world.Step();  // match the engine's set-up step
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i) step(world);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        steps += kSteps;
    }
    state.counters["us_per_step"] = total / static_cast<double>(steps) * 1e6;
}

void BM_RawBox2D(benchmark::State& state) {
    Run<RawWorld>(state, [](RawWorld& w) { w.Step(); });
}

void BM_EnginePhysicsModule(benchmark::State& state) {
    Run<EngineWorld>(state, [](EngineWorld& w) { w.physics.OnFixedStep(w.engine); });
}

void BM_EngineFrame(benchmark::State& state) {
    Run<EngineWorld>(state, [](EngineWorld& w) { w.engine.Frame(kDt); });
}

BENCHMARK(BM_RawBox2D)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EnginePhysicsModule)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EngineFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// --- A collider switched off and on -----------------------------------------------------------------

// A hazard's polygon switched off for a step and on again (as a stalactite re-arms) beside a box resting
// on the ground: the step after it is switched on builds its pieces again. Per off-and-on: the time of
// the two steps and the heap allocations (none once the first has been through).
void BM_PolygonSwitchedBackOn(benchmark::State& state, std::vector<Vec2> outline) {
    engine::Engine engine;
    engine::Physics2D& physics = engine.AddModule<engine::Physics2D>();
    engine::Object& ground = engine.CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.Add<engine::BoxCollider2D>().size = {40, 1};
    engine::Object& box = engine.CreateObject("Box");
    box.transform().SetPosition({3, 0.5f, 0});
    box.Add<engine::BoxCollider2D>();
    box.Add<engine::Rigidbody2D>();
    engine::Object& hazard = engine.CreateObject("Hazard");
    hazard.transform().SetPosition({0, 4, 0});
    auto& polygon = hazard.Add<engine::PolygonCollider2D>();
    polygon.points = std::move(outline);
    auto switchOffAndOn = [&] {
        polygon.SetEnabled(false);
        physics.OnFixedStep(engine);
        polygon.SetEnabled(true);
        physics.OnFixedStep(engine);
    };
    switchOffAndOn();
    long switches = 0;
    const long before = bench::allocations.load();
    for (auto _ : state) {
        switchOffAndOn();
        ++switches;
    }
    state.counters["allocs_per_switch"] = double(bench::allocations.load() - before) / double(switches);
}

// A stalactite's triangle, and a concave outline split into several pieces.
BENCHMARK_CAPTURE(BM_PolygonSwitchedBackOn, Triangle, std::vector<Vec2>{{0, -0.8f}, {0.35f, 0.6f}, {-0.35f, 0.6f}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PolygonSwitchedBackOn, Comb, std::vector<Vec2>{{0, 0}, {6, 0}, {6, 2}, {5, 2}, {5, 1}, {4, 1}, {4, 2},
                                                                    {3, 2}, {3, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// The world has to behave like a level, or the timing means little: nothing falls through the track,
// the rider moves along it and hears contacts, the areas hear bodies.
bool CheckWorlds() {
    EngineWorld e;
    RawWorld r;
    for (int i = 0; i < kSteps; ++i) {
        e.engine.Frame(kDt);
        r.Step();
    }
    int fellThrough = 0, riderReports = 0, areaReports = 0;
    for (engine::Object* o : e.engine.roots()) {
        if (auto* rb = o->Get<engine::Rigidbody2D>(); rb && rb->position().y < TrackHeight(rb->position().x) - 1) ++fellThrough;
        if (auto* l = o->Get<Listener>()) (o->name() == "Rider" ? riderReports : areaReports) += l->reports;
    }
    int rawFellThrough = 0;
    for (b2Body* b = r.world.GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody && b->GetPosition().y < TrackHeight(b->GetPosition().x) - 1) ++rawFellThrough;
    const float riderX = e.engine.Find("Rider")->Get<engine::Rigidbody2D>()->position().x;
    std::printf("world check after %d steps: fell through the track: engine %d, raw %d; rider moved %.1f m with %d "
                "contact reports; trigger reports %d\n",
                kSteps, fellThrough, rawFellThrough, riderX - kCompoundStart.x, riderReports, areaReports);
    return fellThrough == 0 && rawFellThrough == 0 && riderReports > 0 && areaReports > 0 && riderX > kCompoundStart.x + 5;
}

// Seconds per step of one episode of each kind, the kinds taking turns so that a change in the
// machine's load hits all three alike; the median of each over `rounds`.
struct Interleaved {
    double raw, module, frame;
};
Interleaved MeasureInterleaved(int rounds) {
    std::vector<double> raw, module, frame;
    auto episode = [](auto&& world, auto step) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i) step(world);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kSteps;
    };
    for (int r = 0; r < rounds; ++r) {
        {
            RawWorld w;
            w.Step();
            raw.push_back(episode(w, [](RawWorld& x) { x.Step(); }));
        }
        {
            EngineWorld w;
            module.push_back(episode(w, [](EngineWorld& x) { x.physics.OnFixedStep(x.engine); }));
        }
        {
            EngineWorld w;
            frame.push_back(episode(w, [](EngineWorld& x) { x.engine.Frame(kDt); }));
        }
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {median(raw), median(module), median(frame)};
}

// --- A shipped level's world ------------------------------------------------------------------------

// Level20 loaded in the game's runtime and ridden along its proof for a while, so its bodies, colliders,
// joints and the rider are as a player meets them mid-level.
struct LevelWorld {
    static constexpr const char* kLevel = "Level20";
    static constexpr float kRideSeconds = 15;
    std::string save = (std::filesystem::temp_directory_path() / ("springline-bench-physics-" + std::to_string(getpid()) + ".db")).string();
    engine::KeyValueStore store{save};
    std::unique_ptr<engine::Runtime> rt;

    LevelWorld() {
        game::GameDataTarvo::UseStore(&store);
        const std::string data = std::string(SPRINGLINE_SOURCE_DIR) + "/data";
        engine::RuntimeOptions o;
        o.dataDir = data;
        o.input.source = engine::InputModule::Source::Script;
        o.input.script = engine::InputScript::Load(data + "/proofs/" + kLevel + ".txt");
        rt = std::make_unique<engine::Runtime>(o, game::RegisterGameComponents);
        rt->engine.AddModule<engine::Sdks>(std::move(engine::MakeFakeSdks().sdks));
        rt->engine.LoadSceneNow(kLevel);
        for (int i = 0; i < static_cast<int>(kRideSeconds * 60); ++i) rt->engine.Frame(1.0f / 60);
        for (engine::Object* o : rt->engine.roots())
            if (auto* m = o->Get<game::MovingPlatform>()) movers.push_back(m);
    }
    ~LevelWorld() {
        rt.reset();
        game::GameDataTarvo::UseStore(nullptr);
        std::filesystem::remove(save);
    }
    b2World& world() { return engine::PhysicsWorldAccess::World(rt->physics()); }
    __attribute__((noinline)) void ModuleStep() { engine::PhysicsWorldAccess::StepWithoutDelivery(rt->physics(), kDt); }
    // The level's moving platforms, moved by their own code as every game frame moves them: what makes
    // a step look at transforms in play.
    std::vector<game::MovingPlatform*> movers;
    void MoveMovers() {
        for (game::MovingPlatform* m : movers) m->Update();
    }
    __attribute__((noinline)) void ModuleStepWithMovers() {
        MoveMovers();
        ModuleStep();
    }
    void FrameStep() { rt->engine.Frame(kDt); }
};

// The same world built with plain Box2D calls: every body, fixture and joint copied as they stand.
struct RawCopy {
    b2World world{b2Vec2(0, -9.81f)};

    explicit RawCopy(b2World& from) {
        world.SetGravity(from.GetGravity());
        std::unordered_map<const b2Body*, b2Body*> bodies;
        for (b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
            b2BodyDef d;
            d.type = b->GetType();
            d.position = b->GetPosition();
            d.angle = b->GetAngle();
            d.linearVelocity = b->GetLinearVelocity();
            d.angularVelocity = b->GetAngularVelocity();
            d.linearDamping = b->GetLinearDamping();
            d.angularDamping = b->GetAngularDamping();
            d.gravityScale = b->GetGravityScale();
            d.fixedRotation = b->IsFixedRotation();
            d.bullet = b->IsBullet();
            d.awake = b->IsAwake();
            d.enabled = b->IsEnabled();
            d.allowSleep = b->IsSleepingAllowed();
            b2Body* copy = world.CreateBody(&d);
            bodies[b] = copy;
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                b2FixtureDef fd;
                fd.friction = f->GetFriction();
                fd.restitution = f->GetRestitution();
                fd.restitutionThreshold = f->GetRestitutionThreshold();
                fd.density = f->GetDensity();
                fd.isSensor = f->IsSensor();
                fd.filter = f->GetFilterData();
                b2ChainShape chain;
                const b2Shape* shape = f->GetShape();
                if (shape->GetType() == b2Shape::e_chain) {
                    const auto* c = static_cast<const b2ChainShape*>(shape);
                    chain.CreateChain(c->m_vertices, c->m_count, c->m_prevVertex, c->m_nextVertex);
                    fd.shape = &chain;
                } else {
                    fd.shape = shape;  // circles, polygons and edges are plain values; CreateFixture copies them
                }
                copy->CreateFixture(&fd);
            }
            if (d.type == b2_dynamicBody) {
                b2MassData md;
                b->GetMassData(&md);
                copy->SetMassData(&md);
            }
        }
        copies = bodies;
        for (b2Joint* j = from.GetJointList(); j; j = j->GetNext()) {
            if (j->GetType() != e_distanceJoint) continue;
            const auto* dj = static_cast<const b2DistanceJoint*>(j);
            b2DistanceJointDef def;
            def.bodyA = bodies[j->GetBodyA()];
            def.bodyB = bodies[j->GetBodyB()];
            def.localAnchorA = dj->GetLocalAnchorA();
            def.localAnchorB = dj->GetLocalAnchorB();
            def.length = dj->GetLength();
            def.minLength = dj->GetMinLength();
            def.maxLength = dj->GetMaxLength();
            def.stiffness = dj->GetStiffness();
            def.damping = dj->GetDamping();
            def.collideConnected = j->GetCollideConnected();
            world.CreateJoint(&def);
        }
    }
    __attribute__((noinline)) void Step() { world.Step(kDt, 8, 3); }
    // Moves the copies of the level's movers where their code put them, telling Box2D what the engine
    // tells it for a body placed by code (the pose, awake, and the bodies touching it awake), then steps.
    __attribute__((noinline)) void StepWithMovers(LevelWorld& level) {
        level.MoveMovers();
        for (game::MovingPlatform* m : level.movers) {
            const auto* rb = m->object().Get<engine::Rigidbody2D>();
            b2Body* copy = rb ? copies[engine::PhysicsWorldAccess::Body(*rb)] : nullptr;
            if (!copy) continue;
            const Vec3 p = m->transform().position();
            copy->SetTransform(b2Vec2(p.x, p.y), engine::ZAngle(m->transform().rotation()));
            copy->SetAwake(true);
            for (b2ContactEdge* ce = copy->GetContactList(); ce; ce = ce->next) ce->other->SetAwake(true);
        }
        Step();
    }
    std::unordered_map<const b2Body*, b2Body*> copies;
};

// Medians over interleaved rounds on fresh copies of the level: raw Box2D; the engine's physics module
// with events collected but not handed out (nothing of the game runs, so both worlds move alike); and
// whole game frames (the rider's controller, the level and every other component, events delivered).
void MeasureLevel(int rounds) {
    std::vector<double> raw, module, rawMoving, moduleMoving, frame;
    int bodies = 0, fixtures = 0, joints = 0;
    auto episode = [](auto step) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i) step();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kSteps;
    };
    for (int r = 0; r < rounds; ++r) {
        {
            LevelWorld level;
            RawCopy copy(level.world());
            if (r == 0) {
                for (b2Body* b = copy.world.GetBodyList(); b; b = b->GetNext(), ++bodies)
                    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++fixtures;
                joints = copy.world.GetJointCount();
            }
            raw.push_back(episode([&] { copy.Step(); }));
            module.push_back(episode([&] { level.ModuleStep(); }));
        }
        {
            LevelWorld level;
            RawCopy copy(level.world());
            rawMoving.push_back(episode([&] { copy.StepWithMovers(level); }));
            moduleMoving.push_back(episode([&] { level.ModuleStepWithMovers(); }));
        }
        {
            LevelWorld level;
            frame.push_back(episode([&] { level.FrameStep(); }));
        }
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double mr = median(raw), mm = median(module), mf = median(frame);
    const double mrm = median(rawMoving), mmm = median(moduleMoving);
    std::printf("\n%s mid-ride (%d bodies, %d fixtures, %d joints), microseconds per step (median of %d interleaved %d-step runs):\n",
                LevelWorld::kLevel, bodies, fixtures, joints, rounds, kSteps);
    std::printf("  raw Box2D           %8.2f\n", mr * 1e6);
    std::printf("  engine Physics2D    %8.2f   ratio %.2f (target <= 1.30)\n", mm * 1e6, mm / mr);
    std::printf("  with the movers moved by their code each step:\n");
    std::printf("  raw Box2D           %8.2f\n", mrm * 1e6);
    std::printf("  engine Physics2D    %8.2f   ratio %.2f (target <= 1.30)\n", mmm * 1e6, mmm / mrm);
    std::printf("  game frame          %8.2f   ratio %.2f (to raw Box2D without movers)\n", mf * 1e6, mf / mr);
}

int main(int argc, char** argv) {
    // --level ROUNDS: only the shipped level's measurement (for profilers: set ROUNDS to 1; RawCopy::Step and
    // LevelWorld::ModuleStep are kept out of line for a profiler's --toggle-collect).
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--level") {
            MeasureLevel(std::max(1, std::atoi(argv[i + 1])));
            return 0;
        }
    if (!CheckWorlds()) {
        std::printf("the benchmark world does not behave like a level\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const Interleaved m = MeasureInterleaved(21);
    std::printf("\nphysics step, microseconds per step (median of 21 interleaved %d-step runs):\n", kSteps);
    std::printf("  raw Box2D           %8.2f\n", m.raw * 1e6);
    std::printf("  engine Physics2D    %8.2f   ratio %.2f (target <= 1.30)\n", m.module * 1e6, m.module / m.raw);
    std::printf("  engine whole frame  %8.2f   ratio %.2f\n", m.frame * 1e6, m.frame / m.raw);
    MeasureLevel(11);
    return 0;
}
