#pragma once
// A headless world on the shipped sandbox scenes of the level objects (data/scenes/sandbox), with
// touches set by code and helpers to hand components contacts the way the physics reports them.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/player/CameraController.h"
#include "game/player/FollowerUI.h"
#include "game/player/PogoController.h"
#include "game/player/PogoSpawner.h"
#include "tests/support/GameWorld.h"

namespace objectstest {

constexpr float kStep = 0.02f;  // one frame = one physics step

class ObjectWorld : public ::testing::Test {
protected:

    /// Loads "sandbox/<scene>"; `gravity` false floats every body where it is.
    void Load(const std::string& scene, bool gravity = true) {
        world.reset();  // one world at a time: each owns the saved-data store while it lives
        world = std::make_unique<test::GameWorld>();
        world->Load("sandbox/" + scene);
        if (!gravity) world->runtime().physics().SetGravity({0, 0});
    }

    engine::Engine& E() { return world->engine(); }
    float Now() { return E().time.time; }
    void Frames(int n, float dt = kStep) { world->Frames(n, dt); }
    void Seconds(float s, float dt = kStep) { world->Seconds(s, dt); }
    /// Runs frames until `now` has passed `t` (time since start).
    void Until(float t) {
        while (Now() < t - 1e-4f) Frames(1);
    }

    engine::Object& Obj(const char* name) {
        engine::Object* o = E().Find(name);
        if (!o) throw std::runtime_error(std::string("no object ") + name);
        return *o;
    }
    template <class T> T& C(const char* name) {
        T* c = Obj(name).Get<T>();
        if (!c) throw std::runtime_error(std::string("no component on ") + name);
        return *c;
    }

    game::PogoController& Pogo() { return *game::PogoSpawner::Instance->SelectedPogoController; }
    engine::Object& PogoObject() { return Pogo().object(); }
    engine::Rigidbody2D& PogoRb() { return *Pogo().rb; }
    void MovePogo(engine::Vec3 p) { PogoObject().transform().SetPosition(p); }
    /// Parks the rider far from everything, floating.
    void ParkPogo() {
        MovePogo({-15, 8, 0});
        PogoRb().bodyType = engine::Rigidbody2D::BodyType::Static;
    }
    int Sounds(const char* clip) { return world->runtime().audio().PlayCount(clip); }
    size_t Named(const char* name) {
        size_t n = 0;
        for (engine::Object* r : E().roots())
            if (r->name() == name && !r->IsDestroying()) ++n;
        return n;
    }

    /// A contact that began on `self` against `other` (a root object), as the physics reports it.
    static engine::Collision Contact(engine::Object& other, engine::Vec2 point = {0, 0}) {
        engine::Collision c;
        c.otherRoot = &other.Root();
        c.otherRigidbody = other.Get<engine::Rigidbody2D>();
        c.otherCollider = other.GetInChildren<engine::Collider2D>(true);
        c.contacts.push_back({point, {0, 1}});
        return c;
    }

    std::unique_ptr<test::GameWorld> world;
};

}  // namespace objectstest
