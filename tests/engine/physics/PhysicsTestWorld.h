#pragma once
// Tiny physics worlds built in code: an engine with the physics module, helpers for common bodies,
// and a component that writes down every contact and trigger report it receives.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace test {

using engine::Vec2;
using engine::Vec3;

/// Receives physics reports; `log` reads "Enter:Other", "Stay:Other", "Exit:Other", "Hit:Other".
/// `journal`, when set, also gets each entry as "Self Hit:Other" and outlives the component.
class ContactLog : public engine::Component {
public:
    std::vector<std::string> log;
    std::vector<std::string>* journal = nullptr;
    std::vector<engine::Collision> hits;
    std::vector<engine::Collider2D*> hitColliders;  // thisCollider of each hit
    std::function<void(const engine::Collision&)> onHit;
    std::function<void(engine::Collider2D&)> onEnter;

    void OnCollisionEnter(const engine::Collision& c) override {
        Note("Hit:" + c.otherCollider->object().name());
        hits.push_back(c);
        hitColliders.push_back(c.thisCollider);
        if (onHit) onHit(c);
    }
    void OnTriggerEnter(engine::Collider2D& other) override {
        Note("Enter:" + other.object().name());
        if (onEnter) onEnter(other);
    }
    void OnTriggerStay(engine::Collider2D& other) override { Note("Stay:" + other.object().name()); }
    void OnTriggerExit(engine::Collider2D& other) override { Note("Exit:" + other.object().name()); }

    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(log.begin(), log.end(), entry));
    }

private:
    void Note(std::string entry) {
        if (journal) journal->push_back(object().name() + " " + entry);
        log.push_back(std::move(entry));
    }
};

struct PhysicsWorld {
    engine::Engine engine;
    engine::Physics2D& physics = engine.AddModule<engine::Physics2D>();
    float dt() const { return engine.time.fixedDeltaTime; }

    /// One frame holding exactly one fixed step, `n` times.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Frame(engine.time.fixedDeltaTime);
    }

    engine::Object& Make(const std::string& name, Vec2 pos, engine::Object* parent = nullptr) {
        engine::Object& o = engine.CreateObject(name, parent);
        o.transform().SetPosition(Vec3(pos, 0));
        return o;
    }

    /// A static box whose top face is at y = top.
    engine::Object& Ground(float top = 0, float width = 40, const std::string& name = "Ground") {
        engine::Object& g = Make(name, {0, top - 0.5f});
        g.Add<engine::BoxCollider2D>().size = {width, 1};
        return g;
    }

    /// A dynamic 1x1 box (mass 1) with its centre at `pos`.
    engine::Rigidbody2D& Box(const std::string& name, Vec2 pos, Vec2 size = {1, 1}) {
        engine::Object& o = Make(name, pos);
        o.Add<engine::BoxCollider2D>().size = size;
        return o.Add<engine::Rigidbody2D>();
    }

    /// A dynamic body without gravity, for clean force and drag measurements.
    engine::Rigidbody2D& FloatingBox(const std::string& name, Vec2 pos = {0, 0}) {
        engine::Rigidbody2D& rb = Box(name, pos);
        rb.gravityScale = 0;
        rb.angularDrag = 0;
        return rb;
    }
};

}  // namespace test
